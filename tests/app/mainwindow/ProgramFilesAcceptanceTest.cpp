// The files the real program reads at start-up, offscreen: kestrum.ini and
// the language tables as editors and `echo ... >>` leave them (read as
// meant: they are never written), and a main.ini that cannot be read whole
// (used by nobody, but told in the operator's language).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainwindow/XerbSettingsFile.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modGlobals.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/ProgramAcceptance.h"

namespace kestrum::testing {
namespace {

// What the login window showed, and whether the typed login was taken.
struct LoginSeen {
    bool shown = false;
    std::string title, userLabel, okText;
    bool loggedIn = false;
};

// Sets an environment variable for one test, and puts it back after it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class ProgramFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        UiTestApp();
        ASSERT_TRUE(dir.isValid());
        MakeProgramFolder(dir.path(), 0, {});
        BindProgram(dir.path());
    }

    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    QByteArray Read(const char* name) const
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const char* name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Starts the program; its login is answered with `user` and `password`,
    // and cancelled when it does not take them.
    frmMain& Start(const char* user, const char* password)
    {
        modals.OnNextModal([this, user, password](kui::Form& form) {
            auto& login = dynamic_cast<frmLogin&>(form);
            seen.shown = true;
            seen.title = login.windowTitle().toStdString();
            if (const auto* label = login.findChild<QLabel*>("lblUserName"))
                seen.userLabel = label->text().toStdString();
            seen.okText = login.cmdOK->text().toStdString();
            login.txtUserName->setText(user);
            login.txtPassword->setText(password);
            login.cmdOK_Click();
            seen.loggedIn = login.LoginSucceeded;
            if (!seen.loggedIn)
                login.cmdCancel_Click();
        });
        return kui::Forms::Get<frmMain>();
    }

    // A text of a language table as the store reads it.
    std::string TableText(const char* table, const char* section, const char* key)
    {
        auto store = XerbSettingsFactory().Create();
        store->SetFilename(dir.filePath(QString("lang/") + table + ".ini").toStdString());
        store->Load();
        return store->EntryGet(section, key).toText();
    }

    QTemporaryDir dir;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    LoginSeen seen;
};

std::string Prompts(const kui::ScriptedMessageBoxes& boxes)
{
    std::string all;
    for (const auto& box : boxes.Shown())
        all += "[" + box.title + "] " + box.prompt + "\n";
    return all;
}

struct Damage {
    const char* what;
    std::function<void(QByteArray&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.what;
}

const Damage kEditorDamage[] = {
    {"a line added by echo", [](QByteArray& t) { t += "\tSearchPort = n19000\n"; }},
    {"a last line without a line end", [](QByteArray& t) { t.chop(2); }},
    {"an end-of-file mark", [](QByteArray& t) { t += '\x1A'; }},
    {"a last line ending in CR alone", [](QByteArray& t) { t.chop(1); }},
    {"a UTF-8 byte-order mark", [](QByteArray& t) { t.prepend("\xEF\xBB\xBF"); }},
    {"a byte-order mark and LF line ends",
        [](QByteArray& t) { t.replace("\r\n", "\n").prepend("\xEF\xBB\xBF"); }},
};

class ProgramSettingsAsLeft : public ProgramFiles, public ::testing::WithParamInterface<Damage> { };

// A first start writes main.ini with the configured password, enciphered
// with the configured key, whatever line ends kestrum.ini was left with.
TEST_P(ProgramSettingsAsLeft, FirstStartGivesTheConfiguredPassword)
{
    QByteArray settings = Read("kestrum.ini");
    ASSERT_TRUE(settings.endsWith("\r\n"));
    GetParam().apply(settings);
    Write("kestrum.ini", settings);
    ASSERT_TRUE(QFile::remove(dir.filePath("main.ini")));

    frmMain& main = Start("admin", "admin");
    EXPECT_TRUE(seen.loggedIn);
    EXPECT_TRUE(boxes.Shown().empty()) << Prompts(boxes);
    EXPECT_EQ(Read("kestrum.ini"), settings);  // read, never written
    auto written = XerbSettingsFactory().Create();
    written->SetFilename(Path("main.ini"));
    written->Load();
    EXPECT_EQ(written->EntryGet("General", "Password", "7e41").toText(), "admin");
    if (!main.StartFailed())
        StopProgram(main);
}

class LanguageTableAsLeft : public ProgramFiles, public ::testing::WithParamInterface<Damage> { };

// A language table is read as meant as well: its texts show, and the
// options after it are read, so that the login works.
TEST_P(LanguageTableAsLeft, LoginShowsItsTextsAndTakesTheLogin)
{
    const std::string title = TableText("english", "frmLogin", "str_frmLogin_Title");
    ASSERT_FALSE(title.empty());
    // The first section's texts, which come right after a byte-order mark.
    QByteArray table = Read("lang/english.ini");
    ASSERT_TRUE(table.startsWith("[General]\r\n"));
    const std::string status = TableText("english", "General", "str_CamStatus_Broken");
    ASSERT_FALSE(status.empty());
    table += "; the end of the texts\r\n";
    GetParam().apply(table);
    Write("lang/english.ini", table);

    frmMain& main = Start("admin", "");  // main.ini holds no Password: the empty one
    EXPECT_TRUE(seen.loggedIn);
    EXPECT_EQ(seen.title, title);
    EXPECT_TRUE(boxes.Shown().empty()) << Prompts(boxes);
    ASSERT_TRUE(LanguageTable);
    EXPECT_EQ(LanguageTable->EntryGet("General", "str_CamStatus_Broken").toText(), status);
    if (!main.StartFailed())
        StopProgram(main);
}

// A table that cannot be read even so (here: empty) is named in a box; the
// English one stands in, and the login works.
TEST_F(ProgramFiles, UnreadableLanguageTableIsToldAndEnglishStandsIn)
{
    const std::string title = TableText("english", "frmLogin", "str_frmLogin_Title");
    QByteArray text = Read("main.ini");
    text.replace("s\"english\"", "s\"japanese\"");
    Write("main.ini", text);
    Write("lang/japanese.ini", {});

    frmMain& main = Start("admin", "");
    EXPECT_TRUE(seen.loggedIn);
    EXPECT_EQ(seen.title, title);
    ASSERT_EQ(boxes.Shown().size(), 1u) << Prompts(boxes);
    EXPECT_NE(
        boxes.Shown()[0].prompt.find("'" + Path("lang/japanese.ini") + "'"), std::string::npos)
        << boxes.Shown()[0].prompt;
    if (!main.StartFailed())
        StopProgram(main);
}

INSTANTIATE_TEST_SUITE_P(Damages, ProgramSettingsAsLeft, ::testing::ValuesIn(kEditorDamage));
INSTANTIATE_TEST_SUITE_P(Damages, LanguageTableAsLeft, ::testing::ValuesIn(kEditorDamage));

struct Unusable {
    const char* what;
    std::function<void(QFile&)> apply;  // on kestrum.ini
    const char* reason;                 // in the box
};

void PrintTo(const Unusable& u, std::ostream* os)
{
    *os << u.what;
}

class ProgramSettingsUnusable : public ProgramFiles,
                                public ::testing::WithParamInterface<Unusable> { };

// Without a readable default password no main.ini is made: the operator is
// told which file and why, and the start ends; never a main.ini whose
// password is the empty one.
TEST_P(ProgramSettingsUnusable, NoMainIniIsMadeAndTheOperatorIsTold)
{
    QFile settings(dir.filePath("kestrum.ini"));
    GetParam().apply(settings);
    ASSERT_TRUE(QFile::remove(dir.filePath("main.ini")));

    frmMain& main = Start("admin", "");
    EXPECT_FALSE(seen.shown);
    EXPECT_TRUE(main.StartFailed());
    EXPECT_FALSE(QFile::exists(dir.filePath("main.ini")));
    ASSERT_EQ(boxes.Shown().size(), 1u) << Prompts(boxes);
    const auto& box = boxes.Shown().back();
    EXPECT_EQ(box.Icon(), vbCritical);
    EXPECT_NE(box.prompt.find("Can not create " + Path("main.ini")), std::string::npos)
        << box.prompt;
    EXPECT_NE(box.prompt.find(GetParam().reason), std::string::npos) << box.prompt;
}

INSTANTIATE_TEST_SUITE_P(Settings, ProgramSettingsUnusable,
    ::testing::Values(Unusable {"missing", [](QFile& f) { ASSERT_TRUE(f.remove()); }, "is missing"},
        Unusable {"without a default password",
            [](QFile& f) {
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write("[General]\r\n\tPasswordKey = s\"7e41\"\r\n");
                f.close();
            },
            "gives no DefaultPassword"},
        Unusable {"with a damaged default password line",
            [](QFile& f) {
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(
                    "[General]\r\n\tPasswordKey = s\"7e41\"\r\n\tDefaultPassword = x\"admin\"\r\n"
                    "[Network]\r\n\tTFTPPort = n69\r\n");
                f.close();
            },
            "DefaultPassword line"},
        Unusable {"empty, which the store does not read",
            [](QFile& f) { ASSERT_TRUE(f.resize(0)); }, "kestrum.ini'!"}));

// Whatever keeps a first start from making main.ini (kestrum.ini, the
// program folder, the temporary folder the password is enciphered in) ends
// the start in one box that names main.ini and the reason; no login window
// that nobody could pass.
struct FirstStartBlock {
    const char* what;
    // Readies the program folder; what it returns lives until the start.
    std::function<std::shared_ptr<void>(const QString& folder)> apply;
    std::function<std::string(const QString& folder)> reason;
};

void PrintTo(const FirstStartBlock& b, std::ostream* os)
{
    *os << b.what;
}

class FirstStartBlocked : public ProgramFiles,
                          public ::testing::WithParamInterface<FirstStartBlock> { };

TEST_P(FirstStartBlocked, OneBoxNamesMainIniAndWhyAndTheStartEnds)
{
    ASSERT_TRUE(QFile::remove(dir.filePath("main.ini")));
    const std::shared_ptr<void> kept = GetParam().apply(dir.path());

    frmMain& main = Start("admin", "admin");
    EXPECT_FALSE(seen.shown);
    EXPECT_TRUE(main.StartFailed());
    EXPECT_FALSE(QFileInfo(dir.filePath("main.ini")).isFile());
    ASSERT_EQ(boxes.Shown().size(), 1u) << Prompts(boxes);
    const auto& box = boxes.Shown().front();
    EXPECT_EQ(box.Icon(), vbCritical);
    EXPECT_EQ(box.prompt.rfind("Can not create " + Path("main.ini") + ": ", 0), 0u) << box.prompt;
    EXPECT_NE(box.prompt.find(GetParam().reason(dir.path())), std::string::npos) << box.prompt;
    EXPECT_EQ(box.prompt.find("-2147352567"), std::string::npos) << box.prompt;
}

INSTANTIATE_TEST_SUITE_P(Reasons, FirstStartBlocked,
    ::testing::Values(FirstStartBlock {"a PasswordKey that is no hexadecimal key",
                          [](const QString& folder) -> std::shared_ptr<void> {
                              QFile f(folder + "/kestrum.ini");
                              EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                              f.write("[General]\r\n\tPasswordKey = s\"zz\"\r\n"
                                      "\tDefaultPassword = s\"admin\"\r\n");
                              return nullptr;
                          },
                          [](const QString& folder) {
                              return "the PasswordKey of " +
                                  (folder + "/kestrum.ini").toStdString() +
                                  ": Error encrypting 'Password'!";
                          }},
        FirstStartBlock {"main.ini's place taken by a folder",
            [](const QString& folder) -> std::shared_ptr<void> {
                EXPECT_TRUE(QDir(folder).mkdir("main.ini"));
                return nullptr;
            },
            [](const QString&) { return std::string("it could not be written: "); }},
        FirstStartBlock {"main.ini a link into a folder that does not exist",
            [](const QString& folder) -> std::shared_ptr<void> {
                EXPECT_TRUE(QFile::link(folder + "/gone/main.ini", folder + "/main.ini"));
                return nullptr;
            },
            [](const QString&) { return std::string("it could not be written: "); }},
        FirstStartBlock {"TMPDIR naming a folder that does not exist",
            [](const QString& folder) -> std::shared_ptr<void> {
                return std::make_shared<ScopedEnvironment>(
                    "TMPDIR", (folder + "/no-temp").toUtf8());
            },
            [](const QString& folder) {
                return "the temporary folder '" + (folder + "/no-temp").toStdString() +
                    "' named by TMPDIR does not exist";
            }},
        FirstStartBlock {"TMPDIR missing and kestrum.ini to be mended",
            [](const QString& folder) -> std::shared_ptr<void> {
                QFile f(folder + "/kestrum.ini");
                EXPECT_TRUE(f.open(QIODevice::Append));
                f.write("\tSearchPort = n19000\n");
                return std::make_shared<ScopedEnvironment>(
                    "TMPDIR", (folder + "/no-temp").toUtf8());
            },
            [](const QString& folder) {
                return "A mended copy of '" + (folder + "/kestrum.ini").toStdString() +
                    "' could not be made: the temporary folder '" +
                    (folder + "/no-temp").toStdString() + "' named by TMPDIR does not exist";
            }}));

// With main.ini there, a file that needs a mended copy while TMPDIR names a
// folder that does not exist is named in a box with that folder; nothing is
// made anywhere else, and the start goes on.
TEST_F(ProgramFiles, MissingTemporaryFolderIsNamed)
{
    const QString missing = dir.filePath("no-temp");
    QByteArray settings = Read("kestrum.ini");
    Write("kestrum.ini", "\xEF\xBB\xBF" + settings);
    const ScopedEnvironment tmpdir("TMPDIR", missing.toUtf8());

    frmMain& main = Start("admin", "");
    EXPECT_TRUE(seen.loggedIn);
    ASSERT_EQ(boxes.Shown().size(), 1u) << Prompts(boxes);
    const auto& box = boxes.Shown().front();
    EXPECT_EQ(box.title, "LoadProgramSettings");
    EXPECT_NE(box.prompt.find("A mended copy of '" + Path("kestrum.ini") +
                  "' could not be made: the temporary folder '" + missing.toStdString() +
                  "' named by TMPDIR does not exist"),
        std::string::npos)
        << box.prompt;
    EXPECT_FALSE(QFileInfo::exists(missing));
    if (!main.StartFailed())
        StopProgram(main);
}

// A main.ini the store cannot read whole is used by nobody; the login window
// still shows the texts of the language it names, and a box names main.ini
// and what could not be read.
TEST_F(ProgramFiles, UnreadableMainIniShowsTheLoginInItsLanguageAndSaysWhy)
{
    const std::string title = TableText("japanese", "frmLogin", "str_frmLogin_Title");
    const std::string label = TableText("japanese", "frmLogin", "str_lblUserName");
    ASSERT_FALSE(title.empty());
    QByteArray text = Read("main.ini");
    text.replace("s\"english\"", "s\"japanese\"");
    text.replace("\r\n", "\n");
    Write("main.ini", text);

    frmMain& main = Start("admin", "");
    EXPECT_FALSE(seen.loggedIn);
    EXPECT_TRUE(main.StartFailed());
    EXPECT_EQ(seen.title, title);
    EXPECT_EQ(seen.userLabel, label);
    EXPECT_FALSE(seen.okText.empty());
    ASSERT_FALSE(boxes.Shown().empty());
    const std::string& prompt = boxes.Shown().front().prompt;
    EXPECT_NE(prompt.find("'" + Path("main.ini") + "'"), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("was not read"), std::string::npos) << prompt;
    EXPECT_EQ(prompt.find("-2147352567"), std::string::npos) << prompt;
    EXPECT_EQ(Read("main.ini"), text);
}

// After a main.ini that could not be read, the login says so, in the
// operator's language, for the name main.ini holds as for any other.
TEST_F(ProgramFiles, UnreadableMainIniLoginSaysMainIniWasNotRead)
{
    const std::string said = TableText("japanese", "frmLogin", "str_frmLogin_Msg3");
    ASSERT_NE(said.find("main.ini"), std::string::npos);
    QByteArray text = Read("main.ini");
    text.replace("s\"english\"", "s\"japanese\"");
    text.replace("\r\n", "\n");
    Write("main.ini", text);

    std::vector<std::string> refusals;
    bool loggedIn = false;
    modals.OnNextModal([&](kui::Form& form) {
        auto& login = dynamic_cast<frmLogin&>(form);
        for (const char* user : {"admin", "nobody"}) {
            const std::size_t before = boxes.Shown().size();
            login.txtUserName->setText(user);
            login.txtPassword->setText("");
            login.cmdOK_Click();
            loggedIn = loggedIn || login.LoginSucceeded;
            refusals.push_back(
                boxes.Shown().size() > before ? boxes.Shown().back().prompt : std::string());
        }
        login.cmdCancel_Click();
    });
    frmMain& main = kui::Forms::Get<frmMain>();
    EXPECT_FALSE(loggedIn);
    EXPECT_TRUE(main.StartFailed());
    EXPECT_EQ(refusals, (std::vector<std::string> {said, said}));
}

}  // namespace
}  // namespace kestrum::testing
