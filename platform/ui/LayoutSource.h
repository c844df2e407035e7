#pragma once
// A narrow reader of a settings file: sections, and typed values by section
// and key. The toolbar host reads its layout through it, so that the program
// can hand it a settings-store document, and it can parse the file itself
// (IniTextSource) where no store is at hand.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kui {

class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual std::vector<std::string> Sections() const = 0;
    // s values.
    virtual std::optional<std::string> GetString(
        const std::string& section, const std::string& key) const = 0;
    // n and b values (b as -1 or 0).
    virtual std::optional<long> GetInteger(
        const std::string& section, const std::string& key) const = 0;
};

// Reads the s, n and b entries of the settings-store dialect from the text of
// a file: sections in "[...]", entries "Name = <letter><value>", ";" comments.
// Lines end with CR LF; a lone LF is taken as a line end too. Entries that do
// not parse, and values of other types, are skipped. The first of two equal
// keys in a section wins.
class IniTextSource final : public LayoutSource {
public:
    explicit IniTextSource(std::string_view text);
    // Empty when the file cannot be read.
    static std::optional<IniTextSource> FromFile(const std::string& path);

    std::vector<std::string> Sections() const override { return m_order; }
    std::optional<std::string> GetString(
        const std::string& section, const std::string& key) const override;
    std::optional<long> GetInteger(
        const std::string& section, const std::string& key) const override;

private:
    struct Value {
        char type;
        std::string text;
        long number = 0;
    };
    void ParseLine(std::string_view line, std::string& section);
    const Value* Find(const std::string& section, const std::string& key) const;

    std::vector<std::string> m_order;
    std::map<std::string, std::map<std::string, Value>> m_values;
};

}  // namespace kui
