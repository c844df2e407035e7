#pragma once
// What the acceptance tests share when they drive the real program window:
// a private copy of the program folder, picking a tool as the operator does,
// and the polling wait (Wait.h).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Wait.h"

namespace kestrum::testing {

// The program folder as the build lays it out, copied so that the test's
// main.ini and profile stay its own.
inline void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry :
        QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            CopyFolder(entry.filePath(), to + "/" + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + "/" + entry.fileName());
    }
}

// Triggers the menu entry (or button) of a tool, as the operator picks it.
inline void PickTool(kui::SSActiveToolBars& bar, const std::string& key)
{
    const std::vector<QAction*> actions = bar.ActionsOf(key);
    ASSERT_FALSE(actions.empty()) << key;
    actions.back()->trigger();
}

}  // namespace kestrum::testing
