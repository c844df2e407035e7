/*
 * Holds a settings file as one flat list of entries, filled from disk by Load and turned back into
 * text by Write, which both save methods share. A section exists only as a label on its entries,
 * so one without entries vanishes on saving. A key given with an entry is kept beside it and
 * applied when the entry is written; reading with a key expects the enciphered bytes, so a newly
 * created entry must be saved before it can be read that way. The factory keeps every file it
 * hands out so that tests can look inside.
 */
#pragma once
// A settings file in the store's dialect, enough of it for the configuration
// tests: sections, s/n/b/d entries and byte arrays, case-blind lookup, and a
// stand-in cipher (XOR with the key) for the Password entry.

#include "app/program/RunError.h"
#include "app/program/SettingsFile.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace kestrum::test {

class FakeSettingsFile : public ISettingsFile {
public:
    // `key` is empty for plain entries and for those read from disk, whose enciphered values are
    // already bytes.
    struct Entry {
        std::string section, name;
        CamValue value;
        std::string key;
    };

    void SetFilename(const std::string& path) override { filename_ = path; }
    std::string Filename() override { return filename_; }

    // Replaces the whole list. The file is opened before the list is cleared, so a failed open
    // throws and leaves the old entries in place.
    void Load() override
    {
        QFile f(QString::fromStdString(filename_));
        if (!f.open(QIODevice::ReadOnly))
            throw RunError(5, "Error opening Ini-File '" + filename_ + "'!");
        const std::string text = f.readAll().toStdString();
        entries_.clear();
        std::string section;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            // A last line without a line feed still counts: it runs to the end of the text, and
            // the next position lies past it and ends the loop.
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(pos, end - pos);
            pos = end + 1;
            // Also removes the CR of a CR LF and the blank after the last byte of an array.
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            line.erase(0, line.find_first_not_of(" \t"));
            if (line.empty())
                continue;
            if (line.front() == '[') {
                section = line.substr(1, line.size() - 2);
                continue;
            }
            // The first " = " splits the line, so a value may contain another one. Lines without
            // it are passed over silently.
            const auto eq = line.find(" = ");
            if (eq == std::string::npos)
                continue;
            entries_.push_back({section, line.substr(0, eq), Parse(line.substr(eq + 3)), {}});
        }
    }

    void Save() override { Write(filename_); }
    void SaveAs(const std::string& path) override
    {
        // The name changes after the write, so a save that throws keeps the old one.
        Write(path);
        filename_ = path;
    }

    // A missing entry gives an empty value, with or without a key. With a key, anything but an
    // array of 20 bytes raises error 5, which is how a plain text password becomes unreadable.
    CamValue EntryGet(
        const std::string& section, const std::string& name, const std::string& key) override
    {
        const Entry* e = Find(section, name);
        if (!e)
            return {};
        if (key.empty())
            return e->value;
        const auto* bytes = e->value.get<CamValue::Bytes>();
        if (!bytes || bytes->size() != 20)
            throw RunError(5, "Error decrypting '" + section + "##__##" + name + "'!");
        std::string plain;
        // The first 16 bytes hold the text, and a deciphered zero ends it early. The last four are
        // not looked at, so a wrong key gives a different text and no error.
        for (std::size_t i = 0; i < 16; ++i) {
            char c =
                static_cast<char>((*bytes)[i] ^ static_cast<unsigned char>(key[i % key.size()]));
            if (c == 0)
                break;
            plain += c;
        }
        return CamValue(plain);
    }

    void EntryCreateOrReplace(const std::string& section, const std::string& name,
        const CamValue& value, const std::string& key) override
    {
        // The old entry goes first, so the new one moves to the end of the list and later in its
        // section.
        EntryDelete(section, name);
        entries_.push_back({section, name, value, key});
    }

    bool EntryDelete(const std::string& section, const std::string& name) override
    {
        auto it = std::find_if(entries_.begin(), entries_.end(),
            [&](const Entry& e) { return Same(e.section, section) && Same(e.name, name); });
        if (it == entries_.end())
            return false;
        entries_.erase(it);
        return true;
    }

    std::vector<Entry> entries_;
    // Set by a test to make the next writes throw before the file on disk is touched.
    bool failSave = false;

private:
    static bool Same(const std::string& a, const std::string& b)
    {
        // The sizes are compared first because std::equal reads as many characters from b as a
        // has.
        return a.size() == b.size() &&
            std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                // tolower is undefined for negative values, which a plain char can hold for bytes
                // above 127.
                return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
            });
    }

    // The first match wins. The pointer goes stale as soon as an entry is added or removed.
    const Entry* Find(const std::string& section, const std::string& name) const
    {
        for (const auto& e : entries_)
            if (Same(e.section, section) && Same(e.name, name))
                return &e;
        return nullptr;
    }

    // The first letter gives the kind, and an unknown one gives an empty value. Digits that cannot
    // be read make the standard conversions throw.
    static CamValue Parse(const std::string& v)
    {
        if (v.empty())
            return {};
        switch (v[0]) {
        case 's':
            // For s"Gate", seven characters long, this takes four from index 2. The length test
            // keeps a cut-off text from making the count wrap around.
            return CamValue(v.size() >= 3 ? v.substr(2, v.size() - 3) : std::string());
        case 'n':
            return CamValue(static_cast<std::int32_t>(std::stol(v.substr(1))));
        case 'b':
            // A yes is stored as -1, so it comes back as a 16-bit number and not as a bool.
            return CamValue(static_cast<std::int16_t>(std::stoi(v.substr(1))));
        case 'd':
            return CamValue(std::stod(v.substr(1)));
        case 'a': {
            CamValue::Bytes bytes;
            std::size_t p = v.find(" 1 ");
            std::string rest = p == std::string::npos ? std::string() : v.substr(p + 3);
            // Each byte takes three characters, two hex digits and a blank. Twenty bytes without
            // the last blank are 59 characters, and the last one starts at 57.
            for (std::size_t i = 0; i + 1 < rest.size() + 1 && i < rest.size(); i += 3)
                bytes.push_back(
                    static_cast<std::uint8_t>(std::stoi(rest.substr(i, 2), nullptr, 16)));
            return CamValue(bytes);
        }
        default:
            return {};
        }
    }

    // Enciphers on first writing and keeps the bytes in the entry. The value is then no longer
    // text, so a second save does not encipher it again. For "admin" bytes 0 to 4 mix text and
    // key, 5 to 15 are the bare key and the last four stay zero. Text past 16 characters is cut.
    std::string Typed(Entry& e) const
    {
        if (!e.key.empty() && e.value.isText()) {
            CamValue::Bytes bytes(20, 0);
            const std::string plain = e.value.toText();
            for (std::size_t i = 0; i < 16; ++i)
                bytes[i] = static_cast<std::uint8_t>(
                    (i < plain.size() ? plain[i] : 0) ^ e.key[i % e.key.size()]);
            e.value = CamValue(bytes);
        }
        const auto& s = e.value.storage();
        if (std::holds_alternative<std::string>(s))
            return "s\"" + std::get<std::string>(s) + "\"";
        if (std::holds_alternative<std::int16_t>(s) || std::holds_alternative<std::int32_t>(s))
            return "n" + e.value.toText();
        if (std::holds_alternative<bool>(s))
            return std::get<bool>(s) ? "b-1" : "b0";
        if (std::holds_alternative<double>(s)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "d%f", std::get<double>(s));
            return buf;
        }
        if (const auto* bytes = e.value.get<CamValue::Bytes>()) {
            std::string out = "a " + std::to_string(bytes->size()) + " 1 ";
            for (auto b : *bytes) {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%02X ", b);
                out += buf;
            }
            return out;
        }
        // Kinds without a form of their own, the empty value among them, are written as an empty
        // text.
        return "s\"\"";
    }

    void Write(const std::string& path)
    {
        if (failSave)
            throw RunError(5, "Error writing Ini-File '" + path + "'!");
        std::string out;
        std::vector<std::string> sections;
        // Collects the sections in the order they first appear, so entries added later are still
        // written under one heading.
        for (const auto& e : entries_)
            if (std::find(sections.begin(), sections.end(), e.section) == sections.end())
                sections.push_back(e.section);
        for (const auto& s : sections) {
            out += "[" + s + "]\r\n";
            for (auto& e : entries_)
                if (e.section == s)
                    out += "\t" + e.name + " = " + Typed(e) + "\r\n";
        }
        QFile f(QString::fromStdString(path));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw RunError(75, "Path/File access error");
        f.write(out.data(), static_cast<qint64>(out.size()));
    }

    std::string filename_;
};

class FakeSettingsFactory : public ISettingsFileFactory {
public:
    // The list shares ownership, so a file stays open to inspection after the code under test has
    // let go of it.
    std::shared_ptr<ISettingsFile> Create() override
    {
        auto f = std::make_shared<FakeSettingsFile>();
        created.push_back(f);
        return f;
    }
    std::vector<std::shared_ptr<FakeSettingsFile>> created;
};

}  // namespace kestrum::test
