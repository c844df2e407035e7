/*
 * Defines the log category for recording, silent below warnings by default.
 */
#include "app/recording/RecordingLog.h"

Q_LOGGING_CATEGORY(lcRecording, "kestrum.recording", QtWarningMsg)
