#pragma once
// Stand-ins for the windows and controls the configuration drives, and a
// program folder of its own for every test.

#include "platform/runtime/Clock.h"
#include "app/mainwindow/Config.h"
#include "tests/app/mainwindow/FakeSettingsFile.h"
#include "app/mainwindow/MainWindowPorts.h"
#include "app/program/modGlobals.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FakeGif89a.h"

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

// cam(0..15) and camTemp as the floor's recording fakes, installed while
// this lives, answering from the per-control state a test sets. With a log,
// the calls the commands and the shutdown make land in it as "Stop(3)",
// "MotionActions=5(0)", ... next to the test's other entries.
struct FakeCams : testing::FakeCameraControls {
    struct State {
        // A member that was not put has no entry, which lets a test tell an untouched member from
        // one set to an empty value.
        std::map<std::string, std::string> set;  // member -> last value put
        int stops = 0;
        // Answers for reads, set by the test alone. A put doesn't feed back into them: putting
        // Trigger1Output changes the map above and leaves out1 as it was.
        std::int32_t dataRate = 0, playState = 0, out1 = 0, out2 = 0;
        bool recording = false;
    };
    std::array<State, 16> cam;
    // What the connection checks of every control answer.
    std::int16_t probe = -1, check = -1;
    std::int32_t connectStatus = 0;
    // camTemp: what it was given; a control that cannot use the proxy reads
    // UseProxy back as 0.
    struct Scratch {
        std::int16_t useProxy = 0;
        bool refuseProxy = false;
        std::string host, address;
        std::int32_t port = 0;
    } scratch;

    explicit FakeCams(std::vector<std::string>* log = nullptr)
    {
        using Args = std::vector<VARIANT*>;
        for (int k = 0; k < 16; ++k) {
            // The callbacks below keep this reference, and some keep the object's own pointer, so
            // a FakeCams has to stay where it was built and must not be copied. The log, if given,
            // has to outlive it too.
            State& st = cam[static_cast<std::size_t>(k)];
            testing::FakeGif89a& f = Fake(k);
            f.Watch([&st, log, k](const std::string& member, bool put, const std::string& value) {
                if (put)
                    st.set[member] = value;
                if (member == "Stop")
                    ++st.stops;
                if (!log)
                    return;
                const std::string at = "(" + std::to_string(k) + ")";
                // Reads and puts are filtered separately. Reading Trigger1Output adds no entry
                // while putting it does, so polling doesn't clutter the order a test compares.
                if (!put &&
                    (member == "Stop" || member == "Play" || member == "CheckConnection" ||
                        member == "CaptureVideoStop"))
                    log->push_back(member + at);
                if (put &&
                    (member == "MotionActions" || member == "Trigger1Output" ||
                        member == "Trigger2Output"))
                    log->push_back(member + "=" + value + at);
            });
            // The field is read at each call, so a test can change it between two reads. The
            // conversions set the type inside the variant: a dataRate of 1500 is handed over as
            // the double 1500.0.
            f.On("DataRate",
                [&st](Args&) { return kcom::Variant(static_cast<double>(st.dataRate)); });
            f.On("PlayState",
                [&st](Args&) { return kcom::Variant(static_cast<std::int16_t>(st.playState)); });
            f.On("IsRecording", [&st](Args&) { return kcom::Variant(st.recording); });
            f.On("Trigger1Output", [&st](Args&) { return kcom::Variant(st.out1); });
            f.On("Trigger2Output", [&st](Args&) { return kcom::Variant(st.out2); });
            f.On("ProbeServer", [this](Args&) { return kcom::Variant(probe); });
            f.On("CheckConnection", [this](Args&) { return kcom::Variant(check); });
            f.On("ConnectStatus", [this](Args&) { return kcom::Variant(connectStatus); });
        }
        Temp().Watch([this](const std::string& member, bool put, const std::string& value) {
            if (!put)
                return;
            // The value arrives as text. With "-1", useProxy becomes -1, or 0 when refuseProxy is
            // set. Text that isn't a number makes stoi throw.
            if (member == "UseProxy")
                scratch.useProxy =
                    scratch.refuseProxy ? 0 : static_cast<std::int16_t>(std::stoi(value));
            else if (member == "ProxyServer")
                scratch.host = value;
            else if (member == "ProxyServerPort")
                scratch.port = std::stoi(value);
            else if (member == "ServerAddress")
                scratch.address = value;
        });
        Temp().On("UseProxy", [this](Args&) { return kcom::Variant(scratch.useProxy); });
    }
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

struct FakeDialogs : IFileDialogs {
    // Empty by default, which the callers get as a dialog left without a choice. A test assigns a
    // path to have one picked.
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
        // A failed assertion here leaves this SetUp and the test body is skipped, but a derived
        // SetUp that called it still runs on.
        ASSERT_TRUE(dir.isValid());
        ProgramFolder = dir.path().toStdString();
        // QFile::copy doesn't create missing folders, so both have to exist before the copies.
        QDir(dir.path()).mkpath("lang");
        QDir(dir.path()).mkpath("template");
        const QString src = QStringLiteral(KESTRUM_TEST_SOURCE_DIR) + "/data/";
        ASSERT_TRUE(QFile::copy(src + "lang/english.ini", dir.filePath("lang/english.ini")));
        ASSERT_TRUE(QFile::copy(src + "template/new.ini", dir.filePath("template/new.ini")));
        ResetProgramState();
        // Assigned again after the reset, so the folder holds whatever the reset does to the
        // globals. The default password is set here for the same reason.
        ProgramFolder = dir.path().toStdString();
        DefaultPassword = "admin";
    }
    void TearDown() override { }

    std::string Path(const std::string& rel) const
    {
        return dir.filePath(QString::fromStdString(rel)).toStdString();
    }

    void Write(const std::string& rel, const std::string& text) const
    {
        // Replaces the whole file and writes the bytes unchanged. The parent folder has to exist
        // already; SetUp creates only lang and template. The file is closed on return, so it can
        // be read at once.
        QFile f(QString::fromStdString(Path(rel)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }

    std::string Read(const std::string& rel) const
    {
        QFile f(QString::fromStdString(Path(rel)));
        // A file that is missing and one that is empty both give an empty string.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    // The order matters: clock precedes the scope that installs it, and stores and surface precede
    // the configuration built from them. Being first, the folder is removed last.
    QTemporaryDir dir;
    FixedClock clock;
    rt::ScopedClock scopedClock {clock};
    FakeSettingsFactory stores;
    FakeCams cams;
    FakeSurface surface;
    kui::ScriptedMessageBoxes boxes;
    Configuration config {{stores, surface}};
};

}  // namespace kestrum::test
