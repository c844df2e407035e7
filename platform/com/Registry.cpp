/*
 * Keeps a tree of keys and string values in memory and moves it to and from one text file. Keys
 * sit in a flat map ordered by folded full path, so a subtree is a run of neighbouring entries and
 * parents are separate entries that CreateKey fills in. Load parses the file line by line through
 * CreateKey and SetValue, and Save writes the map back through a temporary file. Quote and Unquote
 * are inverses and define the escaping on disk. Two mutexes are shared by the process, one for the
 * path setting and one for file access; the map itself has no lock.
 */
#include "platform/com/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace kcom {

namespace {

constexpr std::string_view kHeader = "KESTRUM REGISTRY 1";

std::mutex gPathMutex;
std::string gPath;  // empty: the default beside the executable
// Held while Load reads and while Save writes, for any path. It does not cover keys_, so one
// Registry used from several threads needs locking outside.
std::mutex gFileMutex;

std::string DefaultRegistryPath()
{
    char buffer[4096];
    // readlink does not add a terminating null, so the string below is built from the returned
    // length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "kestrum.reg";
    std::string exe(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    // "/opt/app/tool" gives "/opt/app/kestrum.reg"; "/tool" has its slash at 0, so the folder part
    // is empty and the result is "/kestrum.reg".
    return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/kestrum.reg";
}

// Changes ASCII letters only and maps one byte to one byte. UTF-8 sequences pass through
// untouched, and a folded string keeps its length, which SubKeys relies on.
char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Fold);
    return out;
}

bool EqualFolded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return Fold(x) == Fold(y);
    });
}

bool LessFolded(const std::string& a, const std::string& b)
{
    return Folded(a) < Folded(b);
}

std::string_view StripRoot(std::string_view key)
{
    for (std::string_view root :
        {std::string_view("HKEY_CLASSES_ROOT\\"), std::string_view("HKCR\\")}) {
        // The size test is strict, so a bare "HKCR\" is not stripped; IsValidKey then rejects it
        // for its trailing backslash.
        if (key.size() > root.size() && EqualFolded(key.substr(0, root.size()), root))
            return key.substr(root.size());
    }
    return key;
}

// Line breaks must be escaped because the file holds one entry a line and Load splits at '\n'
// before it looks at quotes.
std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // The unsigned value keeps bytes from 0x80 up out of the control range where char is
        // signed, so UTF-8 text is written as it is.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20 || u == 0x7F) {
                // Four characters and the null: byte 0x01 becomes \x01.
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", u);
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the closing quote.
bool Unquote(std::string_view line, std::size_t& pos, std::string* out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    // The output is filled as the scan goes, so after a failure it may hold part of the string and
    // pos may stand anywhere in the line.
    out->clear();
    while (pos < line.size()) {
        const char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        if (pos >= line.size())
            return false;
        const char e = line[pos++];
        switch (e) {
        case '\\':
            out->push_back('\\');
            break;
        case '"':
            out->push_back('"');
            break;
        case 'n':
            out->push_back('\n');
            break;
        case 'r':
            out->push_back('\r');
            break;
        case 't':
            out->push_back('\t');
            break;
        case 'x': {
            if (pos + 2 > line.size())
                return false;
            const int hi = HexDigit(line[pos]), lo = HexDigit(line[pos + 1]);
            if (hi < 0 || lo < 0)
                return false;
            // \x41 gives 4 * 16 + 1 = 65, the letter A.
            out->push_back(static_cast<char>(hi * 16 + lo));
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    // The line ended before a closing quote.
    return false;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // write may accept only part of the text, so the loop goes on from the count reached; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void SetRegistryPath(std::string path)
{
    std::lock_guard lock(gPathMutex);
    gPath = std::move(path);
}

std::string RegistryPath()
{
    std::lock_guard lock(gPathMutex);
    return gPath.empty() ? DefaultRegistryPath() : gPath;
}

Registry::Registry() : path_(RegistryPath())
{
}
Registry::Registry(std::string path) : path_(std::move(path))
{
}

// Save writes key paths unquoted between brackets, so refusing control characters here is what
// keeps a key on its own line.
bool Registry::IsValidKey(std::string_view key)
{
    key = StripRoot(key);
    if (key.empty() || key.front() == '\\' || key.back() == '\\')
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto u = static_cast<unsigned char>(key[i]);
        if (u < 0x20 || u == 0x7F)
            return false;
        if (key[i] == '\\' && i + 1 < key.size() && key[i + 1] == '\\')
            return false;
    }
    return true;
}

// Folds the query in the same way as CreateKey folds the map key. The pointer stays good while
// other keys are added, since map nodes do not move, and ends when its key is erased.
Registry::Key* Registry::Find(std::string_view key)
{
    const auto it = keys_.find(Folded(StripRoot(key)));
    return it == keys_.end() ? nullptr : &it->second;
}

const Registry::Key* Registry::Find(std::string_view key) const
{
    const auto it = keys_.find(Folded(StripRoot(key)));
    return it == keys_.end() ? nullptr : &it->second;
}

HRESULT Registry::Load()
{
    keys_.clear();
    error_.clear();
    std::string text;
    {
        std::lock_guard lock(gFileMutex);
        std::error_code ec;
        const auto status = std::filesystem::status(path_, ec);
        // Tested before ec, because ec may be set for a missing path as well, and a missing file
        // counts as an empty registry.
        if (status.type() == std::filesystem::file_type::not_found)
            return S_OK;
        if (ec || status.type() != std::filesystem::file_type::regular) {
            error_ = path_ + ": not a readable file";
            return REGDB_E_READREGDB;
        }
        std::ifstream in(path_, std::ios::binary);
        if (!in) {
            error_ = path_ + ": " + std::strerror(errno);
            return REGDB_E_READREGDB;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (in.bad()) {
            error_ = path_ + ": read error";
            return REGDB_E_READREGDB;
        }
        text = buffer.str();
    }
    if (text.empty())
        return S_OK;

    // Drops whatever was parsed so far, so a failed Load never leaves half a registry.
    auto fail = [&](std::size_t lineNo, const char* what) {
        keys_.clear();
        error_ = path_ + ":" + std::to_string(lineNo) + ": " + what;
        return REGDB_E_READREGDB;
    };
    std::size_t start = 0;
    std::size_t lineNo = 0;
    Key* current = nullptr;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        // If the last line has no newline, end is text.size() and start goes one past it, which
        // ends the loop.
        start = end + 1;
        ++lineNo;
        // Accepts files with CRLF line ends.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (lineNo == 1) {
            if (line != kHeader)
                return fail(lineNo, "not a registry file");
            continue;
        }
        if (line.empty())
            continue;
        if (line.front() == '[') {
            // The shortest key line is three characters, such as "[A]". Only the last bracket
            // closes the name, so the name may contain ']'.
            if (line.size() < 3 || line.back() != ']')
                return fail(lineNo, "bad key line");
            const std::string_view key = line.substr(1, line.size() - 2);
            if (!IsValidKey(key) || !CreateKey(key))
                return fail(lineNo, "bad key name");
            // A key listed twice is found again here, and its values are merged into the first
            // entry.
            current = Find(key);
            continue;
        }
        if (!current)
            return fail(lineNo, "value outside a key");
        std::size_t pos = 0;
        std::string name;
        // "@" stands for the default value and leaves name empty.
        if (line.front() == '@') {
            pos = 1;
        } else if (!Unquote(line, pos, &name)) {
            return fail(lineNo, "bad value name");
        }
        std::string data;
        if (pos >= line.size() || line[pos] != '=')
            return fail(lineNo, "'=' expected");
        ++pos;
        // In "a"="b" the name ends with pos at 3, the '=' moves it to 4, and the data ends at 7,
        // the line's size. Anything after the closing quote is an error.
        if (!Unquote(line, pos, &data) || pos != line.size())
            return fail(lineNo, "bad value");
        // A repeated value name overwrites the earlier data.
        SetValue(current->path, name, data);
    }
    return S_OK;
}

HRESULT Registry::Save() const
{
    std::string text(kHeader);
    text += '\n';
    for (const auto& [folded, key] : keys_) {
        text += '[' + key.path + "]\n";
        std::vector<const Value*> values;
        for (const Value& v : key.values)
            values.push_back(&v);
        // Gives a stable order in the file whatever the order of the SetValue calls; the empty
        // name sorts first, so "@" leads its key.
        std::sort(values.begin(), values.end(),
            [](const Value* a, const Value* b) { return LessFolded(a->name, b->name); });
        for (const Value* v : values)
            text +=
                (v->name.empty() ? std::string("@") : Quote(v->name)) + '=' + Quote(v->data) + '\n';
    }

    std::lock_guard lock(gFileMutex);
    // Same folder as the target, so the rename stays within one file system. mkstemp replaces the
    // X characters in place, and temp then holds the real name.
    std::string temp = path_ + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error_ = path_ + ": cannot create a temporary file: " + std::strerror(errno);
        return REGDB_E_WRITEREGDB;
    }
    // mkstemp creates the file for its owner only, hence the chmod. The sync comes before the
    // rename so that the new name does not appear ahead of its data.
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    // Taken before close, which may change errno.
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path_.c_str()) == 0)
        return S_OK;
    // With ok still true it was rename that failed and errno is current. It is copied now because
    // unlink may change it.
    const int err = ok ? errno : savedErrno;
    ::unlink(temp.c_str());
    error_ = path_ + ": cannot write: " + std::strerror(err);
    return REGDB_E_WRITEREGDB;
}

bool Registry::KeyExists(std::string_view key) const
{
    return Find(key) != nullptr;
}

bool Registry::CreateKey(std::string_view key)
{
    if (!IsValidKey(key))
        return false;
    key = StripRoot(key);
    std::size_t pos = 0;
    // "A\B\C" visits "A", "A\B" and "A\B\C". In the last round slash is npos, so substr gives the
    // whole key. Existing entries keep their first spelling and their values.
    while (true) {
        const std::size_t slash = key.find('\\', pos);
        const std::string_view prefix = key.substr(0, slash);
        const std::string folded = Folded(prefix);
        if (keys_.find(folded) == keys_.end())
            keys_.emplace(folded, Key {std::string(prefix), {}});
        if (slash == std::string_view::npos)
            return true;
        pos = slash + 1;
    }
}

bool Registry::SetValue(std::string_view key, std::string_view name, std::string_view value)
{
    if (!CreateKey(key))
        return false;
    Key* k = Find(key);
    // A value that exists under another case keeps its stored name; only the data changes.
    for (Value& v : k->values) {
        if (EqualFolded(v.name, name)) {
            v.data = std::string(value);
            return true;
        }
    }
    k->values.push_back(Value {std::string(name), std::string(value)});
    return true;
}

// An empty optional means that the key or value is missing; a value that holds an empty string
// comes back as such.
std::optional<std::string> Registry::GetValue(std::string_view key, std::string_view name) const
{
    const Key* k = Find(key);
    if (!k)
        return std::nullopt;
    for (const Value& v : k->values)
        if (EqualFolded(v.name, name))
            return v.data;
    return std::nullopt;
}

bool Registry::DeleteValue(std::string_view key, std::string_view name)
{
    Key* k = Find(key);
    if (!k)
        return false;
    const auto it = std::find_if(k->values.begin(), k->values.end(),
        [&](const Value& v) { return EqualFolded(v.name, name); });
    if (it == k->values.end())
        return false;
    k->values.erase(it);
    return true;
}

std::vector<std::string> Registry::SubKeys(std::string_view key) const
{
    std::vector<std::string> out;
    if (!Find(key))
        return out;
    // The trailing backslash keeps out siblings: "clsid-x" sorts between "clsid" and "clsid\a",
    // and the search starts behind it.
    const std::string prefix = Folded(StripRoot(key)) + '\\';
    for (auto it = keys_.lower_bound(prefix);
         it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::string_view rest = std::string_view(it->first).substr(prefix.size());
        // For key "A", "a\b" leaves "b" and is taken, while "a\b\c" leaves "b\c" and is skipped.
        // The folded prefix length also fits the stored path, so "A\B" yields "B".
        if (rest.find('\\') == std::string_view::npos)
            out.push_back(it->second.path.substr(prefix.size()));
    }
    std::sort(out.begin(), out.end(), LessFolded);
    return out;
}

std::vector<std::string> Registry::ValueNames(std::string_view key) const
{
    std::vector<std::string> out;
    if (const Key* k = Find(key))
        for (const Value& v : k->values)
            out.push_back(v.name);
    std::sort(out.begin(), out.end(), LessFolded);
    return out;
}

bool Registry::DeleteTree(std::string_view key)
{
    if (!Find(key))
        return false;
    const std::string folded = Folded(StripRoot(key));
    const std::string prefix = folded + '\\';
    // The key itself lacks the trailing backslash and is erased apart from its descendants, which
    // follow as one run.
    keys_.erase(folded);
    auto it = keys_.lower_bound(prefix);
    while (it != keys_.end() && it->first.compare(0, prefix.size(), prefix) == 0)
        it = keys_.erase(it);
    return true;
}

}  // namespace kcom
