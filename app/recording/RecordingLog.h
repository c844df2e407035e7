#pragma once

#include <QLoggingCategory>

// kestrum.recording: what recording, motion and alerts pass over or show only
// as a status text.
Q_DECLARE_LOGGING_CATEGORY(lcRecording)
