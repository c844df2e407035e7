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

// The program folder of one test in `folder`: the built lang/, template/,
// help/ and kestrum.ini, a profile test.kst with `cameras` camera sections
// ("[0]\r\n\tSysIPAddress = ..."), and a main.ini that opens it in English
// for the user admin.
inline void MakeProgramFolder(const QString& folder, int cameras, const QByteArray& sections)
{
    const QString bin = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR"));
    for (const char* part : {"lang", "template", "help"})
        CopyFolder(bin + "/" + part, folder + "/" + part);
    QFile::copy(bin + "/kestrum.ini", folder + "/kestrum.ini");
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(folder + "/test.kst",
        "[General]\r\n\tVersion = s\"3.42\"\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n"
        "[Camera]\r\n\tNumOfCamera = n" +
            QByteArray::number(cameras) + "\r\n" + sections);
    write(folder + "/main.ini",
        "[General]\r\n\tPrivateConfig = s\"" + (folder + "/test.kst").toUtf8() +
            "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
            "\tLoadLastConfiguration = n1\r\n");
}

}  // namespace kestrum::testing
