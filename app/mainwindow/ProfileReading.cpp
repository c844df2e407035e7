/*
 * Decides whether a profile file may take the place of the cameras in use, by holding two views of
 * it side by side: the values the settings store read, and the characters the file was written
 * with. ReadProfileAside gets a loaded store and the file's text, scans the text once into a
 * WrittenProfile, then checks the toolbar entry, the camera count, the sections and the properties
 * in that order. The first check that fails ends the reading with a refusal, and the store's
 * runtime errors become refusals or a hidden status bar instead of leaving the function.
 * WrittenProfile keeps views into the text, so the text must stay alive until the reading is done.
 */
#include "app/mainwindow/ProfileReading.h"

#include "platform/runtime/RuntimeError.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

namespace kestrum {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr const char* kList = "holds a list of values; the program writes one value there";

// Read as numbers while the cameras are set up and connected: a text there
// would stop the taking-in half-way. (The server's status and the seconds
// typed between alert mails are texts the program itself may store.)
constexpr int kNumericProperties[] = {SysGetImagePort, CtrlEnable, RotateAngle, RecordingActionMode,
    AVIRecordingKBytes, DisplayDateMode, MotionDetectMode, MotionSensitivity, UseMotionDetect};

bool IsNumeric(int property)
{
    return std::find(std::begin(kNumericProperties), std::end(kNumericProperties), property) !=
        std::end(kNumericProperties);
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // The casts matter: tolower is undefined for the negative values that bytes above 127 have
    // where char is signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
            std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // The second search cannot fail here, since the first one has already found a character that
    // is no blank.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool AllDigits(std::string_view text)
{
    // An empty text is refused, so a lone minus or an exponent without digits fails in the
    // callers.
    return !text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number of 32 bits, as the store writes one: an optional minus and
// decimal digits, nothing else but blanks around them.
bool IsLongText(std::string_view text)
{
    text = Trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // Ten digits are enough for any 32-bit number and keep the 64-bit sum below from overflowing.
    // Leading zeros count towards the ten.
    if (!AllDigits(text) || text.size() > 10)
        return false;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    // The two limits differ by one: -2147483648 passes, while 2147483648 without the minus is
    // refused.
    return negative ? -value >= std::numeric_limits<std::int32_t>::min()
                    : value <= std::numeric_limits<std::int32_t>::max();
}

// A decimal number: digits with an optional fraction and exponent.
bool IsDoubleText(std::string_view text)
{
    text = Trimmed(text);
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    // Without an exponent the position is npos and the mantissa is the whole text. For example,
    // -1.5e+3 splits into whole 1, fraction 5 and power 3.
    const std::size_t exponent = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, exponent);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    // One side of the point may be empty, so "5." and ".5" pass, but "." and "e5" have no digits
    // in the mantissa and fail.
    if (whole.empty() && fraction.empty())
        return false;
    if ((!whole.empty() && !AllDigits(whole)) || (!fraction.empty() && !AllDigits(fraction)))
        return false;
    if (exponent == std::string_view::npos)
        return true;
    std::string_view power = text.substr(exponent + 1);
    if (!power.empty() && (power.front() == '-' || power.front() == '+'))
        power.remove_prefix(1);
    return AllDigits(power);
}

// The value text as a box shows it: cut short, on one line.
std::string Shown(char letter, std::string_view text)
{
    std::string out(1, letter);
    // Only a text value is shown in quotes, with single marks when it holds a double one itself.
    const char* quote =
        letter == 's' ? (text.find('"') == std::string_view::npos ? "\"" : "'") : "";
    out += quote;
    out.append(text.substr(0, 40));
    if (text.size() > 40)
        out += "...";
    out += quote;
    // Done last so that it also covers the letter: an entry with nothing after its equals sign has
    // letter 0, which would otherwise put a null character into the message.
    std::replace_if(
        out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
    return out;
}

// One entry as the file holds it: the letter of its kind and the text after it.
struct WrittenEntry {
    // Stays 0 when the line ends right after the equals sign.
    char letter = 0;
    std::string_view text;
};

// The entries the camera count and the camera sections hold, as written. One
// pass over the text that follows the store's reading: a section line, a
// comment line, or `name = ` with a letter; a quoted text may run over line
// ends, and another entry may follow it on its line.
struct WrittenProfile {
    std::optional<WrittenEntry> count;
    std::array<bool, kMaxCameras> sectionPresent {};
    // Indexed by camera row, then by property number. An empty element means the file has no such
    // entry in that section.
    std::array<std::array<std::optional<WrittenEntry>, kNumProperties>, kMaxCameras> entries {};

    explicit WrittenProfile(std::string_view text)
    {
        const std::size_t n = text.size();
        std::size_t i = 0;
        const auto isLineEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
        const auto skipLine = [&] {
            while (i < n && !isLineEnd(text[i]))
                ++i;
        };
        const auto skipBlanks = [&] {
            while (i < n && (text[i] == ' ' || text[i] == '\t'))
                ++i;
        };
        // Together with the flag below, this tells Keep where an entry belongs. Both are set anew
        // at each section line, so entries under any other section are dropped.
        int row = -1;  // a camera section, or -1
        bool camera = false;
        while (i < n) {
            const char c = text[i];
            if (c == ' ' || c == '\t' || isLineEnd(c) || c == '\x1a') {
                ++i;
                continue;
            }
            if (c == ';') {
                skipLine();
                continue;
            }
            if (c == '[') {
                const std::size_t start = ++i;
                skipLine();
                std::string_view name = text.substr(start, i - start);
                // A section line without a closing bracket gives its whole rest as the name.
                name = name.substr(0, name.find(']'));
                camera = SameIgnoringAsciiCase(name, "Camera");
                row = -1;
                // Only the plain spelling of a number names a row: [7] is row 7, [07] is none, and
                // [12] gives 1 * 10 + 2 = 12.
                if (AllDigits(name) && name.size() <= 2 && (name.size() == 1 || name[0] != '0')) {
                    const int r =
                        name.size() == 1 ? name[0] - '0' : (name[0] - '0') * 10 + name[1] - '0';
                    if (r < kMaxCameras) {
                        row = r;
                        sectionPresent[static_cast<std::size_t>(r)] = true;
                    }
                }
                continue;
            }
            const std::size_t nameStart = i;
            while (
                i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '=' && !isLineEnd(text[i]))
                ++i;
            const std::string_view name = text.substr(nameStart, i - nameStart);
            skipBlanks();
            // A line whose first word is not followed by an equals sign is no entry and is passed
            // over whole.
            if (i >= n || text[i] != '=') {
                skipLine();
                continue;
            }
            ++i;
            skipBlanks();
            WrittenEntry entry;
            if (i < n && !isLineEnd(text[i]))
                entry.letter = text[i++];
            const std::size_t valueStart = i;
            if (entry.letter == 's' && i < n && (text[i] == '"' || text[i] == '\'')) {
                // The value ends at the next mark of the same kind, so s"it's" holds it's. A mark
                // that is never closed takes the rest of the file as its value.
                const std::size_t close = text.find(text[i], i + 1);
                const std::size_t end = close == std::string_view::npos ? n : close;
                entry.text = text.substr(i + 1, end - i - 1);
                // Reading goes on just behind the closing mark, not on the next line, which lets a
                // second entry on the same line be found.
                i = close == std::string_view::npos ? n : close + 1;
            } else if (entry.letter != 's') {
                skipLine();
                // Blanks before the line end are still part of this text; the checks trim them.
                entry.text = text.substr(valueStart, i - valueStart);
            }
            Keep(camera, row, name, entry);
        }
    }

private:
    void Keep(bool camera, int row, std::string_view name, const WrittenEntry& entry)
    {
        if (camera) {
            // The first count wins, also when a later [Camera] section repeats it.
            if (!count && SameIgnoringAsciiCase(name, "NumOfCamera"))
                count = entry;
            return;
        }
        if (row < 0)
            return;
        for (int j = 0; j < kNumProperties; ++j) {
            if (!SameIgnoringAsciiCase(name, CamPropertyName(j)))
                continue;
            auto& kept = entries[static_cast<std::size_t>(row)][static_cast<std::size_t>(j)];
            // A repeated entry does not replace the first one, even when the section itself occurs
            // twice.
            if (!kept)
                kept = entry;
            return;
        }
    }
};

// Why a camera value is not one the program writes there, or empty.
std::string RefusalOf(
    int property, const CamValue& value, const std::optional<WrittenEntry>& written)
{
    if (value.isBytes())
        return kList;
    // Without a written entry there is no spelling to judge, and only the numeric test further
    // down applies.
    if (written) {
        const std::string shown = Shown(written->letter, written->text);
        // The file has an entry but the store made nothing of it. Taking it as unset would lose
        // what was written without a word.
        if (value.isEmpty())
            return "reads as nothing: " + shown + " is not a value the program writes";
        switch (written->letter) {
        case 's':
            break;
        case 'n':
            if (!IsLongText(written->text))
                return shown + " is not a whole number as the program writes it";
            break;
        case 'b':
            // The letter is already split off, so b-1 arrives here as -1.
            if (const std::string_view t = Trimmed(written->text); t != "-1" && t != "0")
                return shown + " is not a yes or no (b-1 or b0) as the program writes it";
            break;
        case 'd':
            if (!IsDoubleText(written->text))
                return shown + " is not a number as the program writes it";
            break;
        default:
            return shown + " is of a kind the program does not write (s, n, b or d)";
        }
    }
    // A quoted text passes the switch whatever it holds, so a numeric property is converted here
    // on trial and a throw becomes a refusal. Unset values and empty texts are let through.
    if (IsNumeric(property) && !value.isEmpty() && !(value.isText() && value.toText().empty())) {
        try {
            value.toLong();
        } catch (const rt::RuntimeError&) {
            return "\"" + value.toText().substr(0, 40) + "\" is not a number";
        }
    }
    return {};
}

}  // namespace

std::string ProfileRefusal::Text() const
{
    if (entry.empty())
        return file + "\n" + why;
    return file + "\n" + entry + ": " + why;
}

ProfileAside ReadProfileAside(
    std::shared_ptr<ISettingsFile> store, const std::string& path, std::string_view text)
{
    ProfileAside aside;
    aside.path = path;
    aside.store = std::move(store);
    // Moves the result out, so aside must not be used afterwards; each call is therefore returned
    // at once. The cameras are cleared first, so a refused profile carries no half-read rows.
    const auto refuse = [&](std::string entry, std::string why) {
        aside.cameras.clear();
        aside.refusal = ProfileRefusal {path, std::move(entry), std::move(why)};
        return std::move(aside);
    };
    // Turns a throw of the store into a message in failure. A successful read does not clear it,
    // so failure has to be empty before each call.
    const auto get = [&](const std::string& section, const char* name, std::string& failure) {
        try {
            return aside.store->EntryGet(section, name);
        } catch (const rt::RuntimeError& e) {
            failure = e.Description();
            return CamValue();
        }
    };

    std::string failure;
    const CamValue toolbar = get("General", "Toolbar", failure);
    if (!failure.empty())
        return refuse("[General] Toolbar", failure);
    aside.hasToolbarEntry = !toolbar.isEmpty();
    aside.toolbar = !toolbar.isLooseEmpty();
    const CamValue statusbar = get("General", "Statusbar", failure);
    // Unlike the toolbar, a status bar entry that cannot be read refuses nothing; the bar is just
    // hidden.
    aside.statusbar = failure.empty() && !statusbar.isLooseEmpty();
    // A message left over from the status bar would make the count check below refuse the profile.
    failure.clear();

    const WrittenProfile written(text);
    const std::string countEntry = "[Camera] NumOfCamera";
    if (!written.count)
        return refuse(countEntry, "is missing: a profile counts its cameras");
    const std::string_view countText = Trimmed(written.count->text);
    // n7 passes and n07 does not. With at most two digits the conversion below cannot overflow,
    // and anything else becomes -1, which the range check refuses.
    const bool canonical = written.count->letter == 'n' && AllDigits(countText) &&
        countText.size() <= 2 && (countText.size() == 1 || countText[0] != '0');
    const int declared = canonical ? std::stoi(std::string(countText)) : -1;
    if (declared < 0 || declared > kMaxCameras)
        return refuse(countEntry,
            Shown(written.count->letter, written.count->text) +
                " is not a count of cameras as the program writes it (n0 to n16)");
    const CamValue stored = get("Camera", "NumOfCamera", failure);
    // The store must arrive at the same count as the text scan; otherwise the two views would
    // describe different sets of cameras.
    if (!failure.empty() || !stored.isNumber() || stored.toLong() != declared)
        return refuse(countEntry, failure.empty() ? "does not read as it is written" : failure);

    // A count of 3 needs [0], [1] and [2]. Sections beyond the count are neither required nor
    // read.
    for (int r = 0; r < declared; ++r) {
        if (!written.sectionPresent[static_cast<std::size_t>(r)])
            return refuse("[" + std::to_string(r) + "]",
                "is missing: the file counts " + std::to_string(declared) +
                    " cameras, and each has a section of its own");
    }
    aside.cameras.resize(static_cast<std::size_t>(declared));
    for (int r = 0; r < declared; ++r) {
        const std::string section = std::to_string(r);
        for (int j = 0; j < kNumProperties; ++j) {
            // A pending snapshot belongs to the run that made it.
            if (IsRunTimeProperty(j))
                continue;
            const std::string entry = "[" + section + "] " + CamPropertyName(j);
            const auto& as =
                written.entries[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)];
            const CamValue value = get(section, CamPropertyName(j), failure);
            // Tested before the store's own failure, so a list gets the message that explains it
            // even when the store threw while reading it.
            if (as && as->letter == 'a')
                return refuse(entry, kList);
            if (!failure.empty())
                return refuse(entry, failure);
            const std::string why = RefusalOf(j, value, as);
            if (!why.empty())
                return refuse(entry, why);
            aside.cameras[static_cast<std::size_t>(r)][static_cast<std::size_t>(j)] = value;
        }
    }
    return aside;
}

}  // namespace kestrum
