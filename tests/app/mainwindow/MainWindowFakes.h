#pragma once
// Stand-ins for the windows and controls the configuration drives, and a
// program folder of its own for every test.

#include "platform/runtime/Clock.h"
#include "Config.h"
#include "FakeSettingsFile.h"
#include "MainWindowPorts.h"
#include "modGlobals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::test {

// The runtime's clock standing at a date the test sets.
struct FixedClock : rt::IClock {
    DateValue now = DateFromParts(2026, 12, 17, 10, 20, 30);
    DATE Now() const override { return now.serial; }
};

struct FakeCams : ICameraControls {
    struct State {
        std::map<std::string, std::string> set;  // member -> last value
        int stops = 0;
        std::int32_t dataRate = 0, playState = 0, out1 = 0, out2 = 0;
        bool recording = false;
    };
    std::array<State, 16> cam;
    void Put(int i, const char* m, const std::string& v)
    {
        cam[static_cast<std::size_t>(i)].set[m] = v;
    }
    void SetNotifyOption(int i, std::int32_t v) override
    {
        Put(i, "NotifyOption", std::to_string(v));
    }
    void SetNotifyWindow(int i, std::int32_t v) override
    {
        Put(i, "NotifyWindow", std::to_string(v));
    }
    void SetNotifyID(int i, std::int32_t v) override { Put(i, "NotifyID", std::to_string(v)); }
    void SetEMailImageFile(int i, const std::string& v) override { Put(i, "EMailImageFile", v); }
    void SetRotation(int i, std::int32_t v) override { Put(i, "Rotation", std::to_string(v)); }
    void SetRecordRate(int i, std::int32_t v) override { Put(i, "RecordRate", std::to_string(v)); }
    void SetDateStamp(int i, std::int32_t v) override { Put(i, "DateStamp", std::to_string(v)); }
    void SetMotionLevel(int i, std::int32_t v) override
    {
        Put(i, "MotionLevel", std::to_string(v));
    }
    void SetMotionActions(int i, std::int32_t v) override
    {
        Put(i, "MotionActions", std::to_string(v));
    }
    void Stop(int i) override { ++cam[static_cast<std::size_t>(i)].stops; }
    std::int32_t DataRate(int i) override { return cam[static_cast<std::size_t>(i)].dataRate; }
    std::int32_t PlayState(int i) override { return cam[static_cast<std::size_t>(i)].playState; }
    bool IsRecording(int i) override { return cam[static_cast<std::size_t>(i)].recording; }
    std::int32_t Trigger1Output(int i) override { return cam[static_cast<std::size_t>(i)].out1; }
    std::int32_t Trigger2Output(int i) override { return cam[static_cast<std::size_t>(i)].out2; }
};

struct FakeSurface : IMainSurface {
    bool toolbar = false, statusbar = false, closed = false;
    std::string caption = "Kestrum";
    std::int32_t WindowHandle() override { return 4242; }
    bool ToolbarVisible() override { return toolbar; }
    void SetToolbarVisible(bool v) override { toolbar = v; }
    bool StatusBarVisible() override { return statusbar; }
    void SetStatusBarVisible(bool v) override { statusbar = v; }
    void SetCaption(const std::string& c) override { caption = c; }
    void Close() override { closed = true; }
    std::string language;
    void UseLanguage(const std::string& l) override { language = l; }
};

struct FakeBoxes : IMessageBoxes {
    struct Shown {
        std::string text, title;
        int style;
    };
    std::vector<Shown> shown;
    std::deque<int> answers;
    int MsgBox(const std::string& text, int style, const std::string& title) override
    {
        shown.push_back({text, title, style});
        if (answers.empty())
            return mb::OK;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct FakeDialogs : IFileDialogs {
    std::optional<std::string> openAnswer, saveAnswer;
    int opens = 0, saves = 0;
    std::optional<std::string> ShowOpen(const std::string&, const std::string&, int) override
    {
        ++opens;
        return openAnswer;
    }
    std::optional<std::string> ShowSave(const std::string&, const std::string&, int) override
    {
        ++saves;
        return saveAnswer;
    }
};

// A program folder with the real language table and template, globals reset.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolder = dir.path().toStdString();
        QDir(dir.path()).mkpath("lang");
        QDir(dir.path()).mkpath("template");
        const QString src = QStringLiteral(KESTRUM_TEST_SOURCE_DIR) + "/data/";
        ASSERT_TRUE(QFile::copy(src + "lang/english.ini", dir.filePath("lang/english.ini")));
        ASSERT_TRUE(QFile::copy(src + "template/new.ini", dir.filePath("template/new.ini")));
        MainIni.reset();
        LanguageTable.reset();
        ProfileIni.reset();
        CamTable = {};
        InitCamProperties();
        NumOfCamera = 0;
        NumOfColumn = 0;
        ColumnTable = {};
        PasswordKey = "7e41";
        DefaultPassword = "admin";
        PasswordUnreadable = false;
        PrivateConfig.clear();
        CommandBusy = 0;
    }
    void TearDown() override { }

    std::string Path(const std::string& rel) const
    {
        return dir.filePath(QString::fromStdString(rel)).toStdString();
    }

    void Write(const std::string& rel, const std::string& text) const
    {
        QFile f(QString::fromStdString(Path(rel)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }

    std::string Read(const std::string& rel) const
    {
        QFile f(QString::fromStdString(Path(rel)));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir;
    FixedClock clock;
    rt::ScopedClock scopedClock {clock};
    FakeSettingsFactory stores;
    FakeCams cams;
    FakeSurface surface;
    FakeBoxes boxes;
    Configuration config {{stores, cams, surface, boxes}};
};

}  // namespace kestrum::test
