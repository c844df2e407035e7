/*
 * Holds constant tables describing the COM library: its type library identity, its version numbers
 * and one row for each interface slot after those of IDispatch. It is all plain constexpr data, so
 * it needs no set-up and no order of calls. The rows are written by hand beside the interface, not
 * derived from it, so a change to the interface's methods has to be repeated here.
 */
#pragma once
// What the type library and the version resource of XerbIni20 declare, as
// data: registration writes the library's facts, and late binding uses the
// member table.

#include <cstdint>

#include "inistore/IXerbIniFile.h"

namespace xerbini {

struct TypeLibFacts {
    const char* name;
    unsigned short majorVersion;
    unsigned short minorVersion;
    unsigned lcid;
    const char* helpString;
    const char* interfaceName;
    const char* interfaceHelpString;
    const char* coclassName;
    const char* coclassHelpString;
};

inline constexpr TypeLibFacts kTypeLib {"XerbIniFileLib", 2, 0, 0x409,
    "XerbIniFile 2.0 Type Library", "IXerbIniFile", "IXerbIniFile 2.0 Interface", "XerbIniFile",
    "XerbIniFile 2.0 Class"};

struct VersionFacts {
    std::uint16_t fileVersion[4];
    std::uint16_t productVersion[4];
    const char* fileDescription;
    const char* productName;
    bool oleSelfRegister;
};

inline constexpr VersionFacts kVersion {
    {2, 0, 0, 4}, {2, 0, 0, 4}, "XerbIniFile Module", "XerbIniFile Module", true};

enum class MemberKind { Method, PropertyGet, PropertyPut };

// A property's getter and setter occupy two slots of the method table but share one dispid, so
// each row carries both numbers and the kind: Sorted has slots 18 and 19, both with dispid 11.
struct MemberFacts {
    int slot;
    DISPID dispid;
    const char* name;
    MemberKind kind;
    const char* helpString;
};

// Slots start at 7 because the three methods of IUnknown and the four of IDispatch fill 0 to 6.
// Dispids jump from 12 to 14, so a dispid cannot be computed from the slot or the row's position.
inline constexpr MemberFacts kMembers[] = {
    {7, 1, "CreateIniFilename", MemberKind::Method,
        "method CreateIniFilename: creates a Ini-Filename from the given file,"},
    {8, 2, "Filename", MemberKind::PropertyGet, "property Filename"},
    {9, 2, "Filename", MemberKind::PropertyPut, "property Filename"},
    {10, 3, "Load", MemberKind::Method, "method Load: loads the Ini File"},
    {11, 4, "LoadNew", MemberKind::Method,
        "method LoadNew: loads a new Ini File and sets the Filename"},
    {12, 5, "Save", MemberKind::Method, "method Save: saves the Ini File"},
    {13, 6, "SaveAs", MemberKind::Method, "method Save: saves the Ini File to the specified File"},
    {14, 7, "EntryCreate", MemberKind::Method, "method EntryCreate: adds a new entry"},
    {15, 8, "EntryCreateOrReplace", MemberKind::Method,
        "method EntryCreateOrReplace: adds a new entry or replaces an existing one"},
    {16, 9, "EntryDelete", MemberKind::Method, "method EntryDelete: deletes the specified entry"},
    {17, 10, "EntryGet", MemberKind::Method, "method EntryGet: retrieves the specified entry"},
    {18, 11, "Sorted", MemberKind::PropertyGet, "property Sorted"},
    {19, 11, "Sorted", MemberKind::PropertyPut, "property Sorted"},
    {20, 12, "EntryCreateComment", MemberKind::Method,
        "method EntryCreateComment: Adds a comment to the Ini-File(Only useful with Sorted = "
        "False)"},
    {21, 14, "EntryCreateOrReplaceComment", MemberKind::Method,
        "method EntryCreateOrReplaceComment: Adds or replaces an existing comment in the "
        "Ini-File(Only useful with "
        "Sorted = False)"},
};

}  // namespace xerbini
