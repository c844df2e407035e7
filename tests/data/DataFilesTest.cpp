// The program's data files against the code that reads them: every language
// key the code names exists in every language table, every tool key in every
// layout, and every file keeps its CR LF line ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads source and data files as plain text, picks keys out of them with regular expressions and
// compares the resulting sets, so none of the program's own code runs here. One group of helpers
// turns a language table or a toolbar layout into a set of keys, and another collects the keys
// that string literals in the source name. The tests loop over the languages and look each
// collected key up in each table or layout. Files are read afresh on each use and no state changes
// between tests, so their order does not matter. Several tests first require that the scan found
// something, since an empty list would pass every lookup.
const fs::path kSource = KESTRUM_TEST_SOURCE_DIR;
const char* const kLanguages[] = {"english", "japanese", "kovra"};

// A file that cannot be opened gives an empty string and no error, so a missing table shows up in
// the callers as missing keys.
std::string ReadFile(const fs::path& p)
{
    // Binary mode keeps the CR of each line end on every platform; the entry pattern, the offsets
    // for message texts and the line end test all count on it.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Lower(std::string s)
{
    // The parameter is an unsigned char because tolower is undefined for negative values, which
    // the bytes of Japanese text would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// section (lower case) -> keys (lower case), as the store matches them.
using Table = std::map<std::string, std::set<std::string>>;

// Keys of a section that appears twice are merged, and a repeated key counts once. Lines that are
// neither a section nor an entry are passed over without a failure.
Table ReadTable(const fs::path& p)
{
    Table t;
    std::istringstream in(ReadFile(p));
    std::string line, section;
    // getline takes off only the LF, so the pattern asks for the CR itself: an entry whose line
    // ends in a bare LF is not counted and is then reported as a missing key.
    const std::regex entry(R"(^\t?([^ =\t]+) = .*\r$)");
    while (std::getline(in, line)) {
        std::smatch m;
        // For "[frmMain]" and its CR, the bracket is found at 8 and the 7 characters from position
        // 1 are taken, which leaves out both the bracket and the CR.
        if (line.size() > 2 && line[0] == '[')
            section = Lower(line.substr(1, line.find(']') - 1));
        else if (std::regex_match(line, m, entry))
            t[section].insert(Lower(m[1]));
    }
    return t;
}

// An empty section means that the key was found outside a LangText call, so that any section of
// the table may hold it.
struct Use {
    std::string file, section, key;
    bool prefix = false;  // completed by the code ("str_frmProperty_Msg" + n)
};

// True when the literal ending at `end` is followed by "+": the code adds to it.
bool Completed(const std::string& text, std::size_t end)
{
    // On entry `end` is one past the closing quote. Only spaces are skipped, so the plus has to
    // stand on the same line as the literal.
    while (end < text.size() && text[end] == ' ')
        ++end;
    return end < text.size() && text[end] == '+';
}

// Keys named in the program's source: inside LangText("section", ...) with
// their section, elsewhere without one.
std::vector<Use> LanguageKeysInCode()
{
    std::vector<Use> uses;
    // The second group runs to the next semicolon and not to the closing parenthesis, so keys
    // behind nested parentheses or in a conditional argument are still seen with their section.
    const std::regex call(R"re(LangText(?:Or)?\(\s*"([A-Za-z_]+)"\s*,([^;]*))re");
    const std::regex key(R"re("((?:str_|COLUMN_HEADER_)[A-Za-z0-9_]+)")re");
    for (const auto& e : fs::recursive_directory_iterator(kSource / "app")) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h")
            continue;
        const std::string text = ReadFile(e.path());
        // Offsets in the whole file of the key literals already recorded with a section; the
        // second pass skips them, or they would be listed again without one.
        std::set<std::size_t> inCalls;
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
            // A named copy is needed, because the regex iterator below keeps pointing into the
            // string it searches.
            const std::string args = (*it)[2];
            // Match positions inside `args` count from its own start; adding this base turns them
            // into offsets in the file, which the second pass compares.
            const auto base = static_cast<std::size_t>(it->position(2));
            for (std::sregex_iterator k(args.begin(), args.end(), key); k != end; ++k) {
                // LangText("frmProperty", "str_frmProperty_Msg" + n) is recorded with section
                // frmProperty, key str_frmProperty_Msg and prefix true.
                uses.push_back({e.path().filename().string(), (*it)[1], (*k)[1],
                    Completed(args, static_cast<std::size_t>(k->position(0) + k->length(0)))});
                inCalls.insert(base + static_cast<std::size_t>(k->position(0)));
            }
        }
        for (std::sregex_iterator k(text.begin(), text.end(), key), end; k != end; ++k)
            if (!inCalls.count(static_cast<std::size_t>(k->position(0))))
                uses.push_back({e.path().filename().string(), "", (*k)[1],
                    Completed(text, static_cast<std::size_t>(k->position(0) + k->length(0)))});
    }
    return uses;
}

TEST(DataFiles, EveryLanguageKeyOfTheCodeIsInEveryTable)
{
    const auto uses = LanguageKeysInCode();
    ASSERT_FALSE(uses.empty());
    for (const char* lang : kLanguages) {
        const Table table = ReadTable(kSource / "data/lang" / (std::string(lang) + ".ini"));
        for (const auto& u : uses) {
            const auto has = [&u](const std::set<std::string>& keys) {
                if (!u.prefix)
                    return keys.count(Lower(u.key)) != 0;
                // In a sorted set, keys that begin with the prefix come directly at or after it,
                // so looking at this one key is enough: for str_frmproperty_msg it may be
                // str_frmproperty_msg1. One such key satisfies the test; which numbers the code
                // appends is not checked.
                const auto next = keys.lower_bound(Lower(u.key));
                return next != keys.end() && next->rfind(Lower(u.key), 0) == 0;
            };
            bool found = false;
            if (!u.section.empty()) {
                auto s = table.find(Lower(u.section));
                found = s != table.end() && has(s->second);
            } else {
                for (const auto& [section, keys] : table)
                    found = found || has(keys);
            }
            EXPECT_TRUE(found) << lang << ": [" << u.section << "] " << u.key << " (" << u.file
                               << ")";
        }
    }
}

TEST(DataFiles, EveryListedKeyIsInEveryTable)
{
    // This list has to end its lines in LF alone. A CR would stay at the end of each key and
    // section name, and no lookup would succeed.
    std::istringstream in(ReadFile(kSource / "data/lang/keys.txt"));
    std::vector<std::pair<std::string, std::string>> listed;
    std::string line, section;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[')
            section = line.substr(1, line.size() - 2);
        else
            listed.emplace_back(section, line);
    }
    ASSERT_FALSE(listed.empty());
    for (const char* lang : kLanguages) {
        const Table table = ReadTable(kSource / "data/lang" / (std::string(lang) + ".ini"));
        for (const auto& [s, k] : listed) {
            auto it = table.find(Lower(s));
            EXPECT_TRUE(it != table.end() && it->second.count(Lower(k)))
                << lang << ": [" << s << "] " << k;
        }
    }
}

// The English text of a message, as the program shows it.
std::string EnglishText(const std::string& section, const std::string& key)
{
    // The section is compared without regard to case, the key exactly as written. The first
    // matching line wins, and a key that is not found gives an empty text.
    std::istringstream in(ReadFile(kSource / "data/lang/english.ini"));
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.size() > 2 && line[0] == '[')
            current = Lower(line.substr(1, line.find(']') - 1));
        else if (current == Lower(section) && line.rfind("\t" + key + " = s\"", 0) == 0)
            return line.substr(key.size() + 6, line.size() - key.size() - 8);  // s"...", CR
    }
    return {};
}

// The word is searched for in the lower-cased English text, so it has to be written in lower case
// here.
struct MessageCase {
    const char *section, *key;
    const char* word;  // the situation the message reports
};

// Message numbers are easily shifted by one when the texts are written; each
// text must name the situation in which the program shows it.
TEST(DataFiles, MessagesSayWhatTheirSituationIs)
{
    const MessageCase cases[] = {
        {"frmMain", "str_frmMain_Msg8", "no program"},
        {"frmMain", "str_frmMain_Msg9", "help"},
        {"frmMain", "str_frmMain_Msg14", "no camera"},
        {"frmOptions", "str_frmOptions_Msg1", "user name"},
        {"frmOptions", "str_frmOptions_Msg2", "do not match"},
        {"frmOptions", "str_frmOptions_Msg3", "proxy host"},
        {"frmOptions", "str_frmOptions_Msg4", "port"},
        {"frmOptions", "str_frmOptions_Msg5", "1 to 65535"},
        {"frmChangeIPAddress", "str_frmChangeIPAddress_Msg5", "mask"},
        {"frmAddUser", "str_frmAddUser_Msg1", "user name is not valid"},
        {"frmAddUser", "str_frmAddUser_Msg2", "letters"},
        {"frmAddUser", "str_frmAddUser_Msg3", "1 to 12"},
        {"frmAddUser", "str_frmAddUser_Msg4", "password is not valid"},
        {"frmAddUser", "str_frmAddUser_Msg5", "64"},
    };
    // A missing message gives an empty text, which holds none of the words, so it fails here as
    // well.
    for (const auto& c : cases)
        EXPECT_NE(Lower(EnglishText(c.section, c.key)).find(c.word), std::string::npos)
            << c.key << ": \"" << EnglishText(c.section, c.key) << "\"";
}

// The text of `key` in a table, whatever its section.
std::string TextOfKey(const std::string& language, const std::string& key)
{
    // A key that the table lacks gives an empty text, which the Retry test accepts; missing keys
    // are left to the table tests.
    std::istringstream in(ReadFile(kSource / "data/lang" / (language + ".ini")));
    // The start skips the tab, the key and the five characters up to the opening quote; the length
    // also drops the closing quote and the CR. A line with key "key" and text "Hi" has 13
    // characters: the text starts at 9 and is 13 - 3 - 8 = 2 long.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("\t" + key + " = s\"", 0) == 0)
            return line.substr(key.size() + 6, line.size() - key.size() - 8);  // s"...", CR
    return {};
}

// A message box's text that tells the operator to choose Retry is shown only
// in a box that has that button.
TEST(DataFiles, ATextThatAsksForRetryIsShownWithRetry)
{
    const std::regex key(R"re("(str_[A-Za-z0-9_]+)")re");
    // The words are matched exactly, case included. A language without a word in this list is not
    // checked.
    const std::pair<const char*, const char*> retryIn[] = {
        {"english", "Retry"}, {"japanese", "再試行"}};
    int boxes = 0;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "app")) {
        if (e.path().extension() != ".cpp")
            continue;
        const std::string text = ReadFile(e.path());
        for (std::size_t at = text.find("MsgBox("); at != std::string::npos;
             at = text.find("MsgBox(", at + 1)) {
            // The call's statement: its texts and its buttons.
            const std::string call = text.substr(at, text.find(';', at) - at);
            // Both constants are looked for by name in the call's own statement, so buttons passed
            // through a variable would count as a box without Retry.
            const bool hasRetry = call.find("vbRetryCancel") != std::string::npos ||
                call.find("vbAbortRetryIgnore") != std::string::npos;
            ++boxes;
            for (std::sregex_iterator k(call.begin(), call.end(), key), end; k != end; ++k)
                for (const auto& [language, retry] : retryIn) {
                    const std::string shown = TextOfKey(language, (*k)[1]);
                    EXPECT_TRUE(hasRetry || shown.find(retry) == std::string::npos)
                        << e.path().filename() << ": " << (*k)[1] << " in a box without Retry: \""
                        << shown << "\"";
                }
        }
    }
    // Without this the test would pass if no call were found, for example after MsgBox was
    // renamed.
    EXPECT_GT(boxes, 0);
}

// Tools a layout defines: [Tool.<key>] sections and keys in any Tools list.
std::set<std::string> LayoutTools(const fs::path& p)
{
    std::set<std::string> tools;
    const std::string text = ReadFile(p);
    const std::regex section(R"(\[Tool\.([A-Za-z0-9_]+)\])");
    // The list is split at white space and its bars are dropped: "ID_A | ID_B" gives ID_A and
    // ID_B. A tool that is only listed, with no section of its own, counts as defined.
    const std::regex list(R"re(Tools = s"([^"]*)")re");
    for (std::sregex_iterator it(text.begin(), text.end(), section), end; it != end; ++it)
        tools.insert((*it)[1]);
    for (std::sregex_iterator it(text.begin(), text.end(), list), end; it != end; ++it) {
        std::istringstream words((*it)[1].str());
        for (std::string w; words >> w;)
            if (w != "|")
                tools.insert(w);
    }
    return tools;
}

TEST(DataFiles, EveryToolKeyOfTheCodeIsInEveryLayout)
{
    // The main window's code addresses the main layout, the camera view's its
    // own; the rest may use either.
    const std::regex key(R"re("(ID_[A-Za-z0-9_]+)")re");
    std::vector<std::pair<std::string, std::string>> uses;  // folder, key
    for (const auto& e : fs::recursive_directory_iterator(kSource / "app")) {
        if (e.path().extension() != ".cpp" && e.path().extension() != ".h")
            continue;
        const std::string text = ReadFile(e.path());
        // Only the directory directly above the file counts: app/mainwindow/frmMain.cpp gives
        // "mainwindow", while a file in a directory below that one would be held to either layout.
        const std::string folder = e.path().parent_path().filename().string();
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
            uses.emplace_back(folder, (*it)[1]);
    }
    ASSERT_FALSE(uses.empty());
    for (const char* lang : kLanguages) {
        const auto main = LayoutTools(kSource / "data/lang" / (std::string(lang) + ".atb"));
        const auto view = LayoutTools(kSource / "data/lang" / (std::string(lang) + "_v.atb"));
        for (const auto& [folder, k] : uses) {
            const bool found = folder == "mainwindow" ? main.count(k) > 0
                : folder == "cameraview"              ? view.count(k) > 0
                                                      : main.count(k) + view.count(k) > 0;
            EXPECT_TRUE(found) << lang << ": " << k << " used in " << folder;
        }
        // These three checks name their entries outright, so they hold whatever the source scan
        // finds.
        EXPECT_TRUE(main.count("ID_CameraCaptureVideoPause")) << lang;
        EXPECT_TRUE(view.count("ID_CameraFullScreen")) << lang;
        EXPECT_TRUE(
            ReadFile(kSource / "data/lang" / (std::string(lang) + ".atb")).find("[Band.Toolbar]") !=
            std::string::npos)
            << lang;
    }
}

TEST(DataFiles, SettingsDialectFilesEndEveryLineWithCrLf)
{
    // The two files outside data/lang are named one by one; tables and layouts in data/lang are
    // picked up by extension, so a new language is covered without a change here.
    std::vector<fs::path> files = {kSource / "data/template/new.ini", kSource / "data/kestrum.ini"};
    for (const auto& e : fs::directory_iterator(kSource / "data/lang"))
        if (e.path().extension() == ".ini" || e.path().extension() == ".atb")
            files.push_back(e.path());
    for (const auto& f : files) {
        const std::string text = ReadFile(f);
        // A missing file reads as empty and stops the test here, before size() - 2 could wrap
        // around below.
        ASSERT_FALSE(text.empty()) << f;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << f;
        // Each LF must follow a CR, and a file that starts with LF fails through the i > 0 test.
        // The first bare LF ends the whole test, so later files are not looked at until it is
        // gone. A CR without an LF is not noticed.
        for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << f << " at byte " << i;
    }
}

}  // namespace
