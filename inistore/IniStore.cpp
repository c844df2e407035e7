/*
 * Keeps the entries of one settings file in a document and lets callers load, save, find, add and
 * delete them by section and name. Load and Save work on the remembered file name; the entry calls
 * change memory alone, so a change reaches the file with the next Save. Section and name are
 * joined into one key, which is matched without regard to ASCII case. Failures come back as a
 * StoreStatus, but a missing entry is not one: EntryGet then answers Ok with a default value.
 */
#include "inistore/IniStore.h"

#include <new>
#include <system_error>

#include "inistore/IniCipher.h"
#include "inistore/IniFileIo.h"

namespace xerbini {

std::string IniStore::QuotedFileMessage(const char* prefix, const char* suffix) const
{
    std::string message = prefix;
    message += Cut400(m_filename);
    message += suffix;
    return message;
}

std::string IniStore::CreateIniFilename(std::string_view exeFilename)
{
    // Both "tool.exe" and "tool" give "tool.ini".
    const auto dot = exeFilename.rfind('.');
    std::string name(dot == std::string_view::npos ? exeFilename : exeFilename.substr(0, dot));
    name += ".ini";
    return name;
}

StoreStatus IniStore::ParsingError() const
{
    return StoreStatus::Fail(
        "Parsing error at line " + std::to_string(m_document.FailureLine()) + "!");
}

StoreStatus IniStore::Load()
{
    std::vector<char> bytes;
    if (!ReadWholeFile(m_filename, bytes))
        return StoreStatus::Fail(QuotedFileMessage("Error opening Ini-File '", "'!"));
    try {
        // The NUL added by ReadWholeFile is left out of the count, so an empty file arrives as
        // zero bytes, which ParseText refuses.
        if (!m_document.ParseText(bytes.data(), bytes.size() - 1)) {
            std::string message = QuotedFileMessage("Error parsing Ini-File '", "'!");
            if (!m_document.UnreadText().empty())
                message += " " + m_document.UnreadText();
            return StoreStatus::Fail(std::move(message));
        }
    } catch (const Fehler&) {
        return ParsingError();
    } catch (const std::bad_alloc&) {
        // The entries the store held are back, and what was read is freed.
        return ParsingError();
    }
    return StoreStatus::Ok();
}

StoreStatus IniStore::LoadNew(std::string filename)
{
    // The new name stays even when the load fails, so a later Save goes to it.
    m_filename = std::move(filename);
    return Load();
}

StoreStatus IniStore::Save()
{
    AtomicFileWriter file(m_filename);
    // The system's reason (a permission, a read-only file system, a full
    // disk) follows the file's name, so that the operator can put it right.
    const auto cannotSave = [&] {
        std::string message = QuotedFileMessage("Error saving to file '", "'");
        // When memory runs out after a successful Open the number is 0, and the message ends after
        // the file name.
        if (file.Error() != 0)
            message += ": " + std::generic_category().message(file.Error());
        return StoreStatus::Fail(std::move(message));
    };
    // Opening first finds an unwritable target before PrepareWrite enciphers values in place. A
    // return before Commit leaves the temporary to the destructor of file, which deletes it.
    if (!file.Open())
        return cannotSave();
    std::string content;
    try {
        // An entry that cannot be written so that it reads back stops the
        // save before anything is written: the file stays as it was.
        std::string refused = m_document.PrepareWrite();
        // Write fills content in memory only, so the file sees either the complete text or
        // nothing.
        if (refused.empty())
            refused = m_document.Write(content);
        if (!refused.empty())
            return StoreStatus::Fail(std::move(refused));
    } catch (const std::bad_alloc&) {
        return cannotSave();
    }
    if (!file.Commit(content))
        return cannotSave();
    return StoreStatus::Ok();
}

StoreStatus IniStore::SaveAs(std::string filename)
{
    m_filename = std::move(filename);
    return Save();
}

// Gives null when no key matches. A match is left as the list's current entry, which EntryDelete
// then removes, so no other list call may come between the two.
IniEntry* IniStore::Lookup(std::string_view section, std::string_view name)
{
    const OwnedString key = MakeInternalKey(section, name);
    return m_document.Entries().Find(
        [&](const IniEntry& entry) { return entry.KeyEqualsNoCase(key.view()); });
}

// Does not look for an entry of the same key; EntryCreateOrReplace does that beforehand. The
// cipher key is kept in the entry for the next save.
StoreStatus IniStore::EntryCreate(std::string_view section, std::string_view name,
    const IniValue& value, std::string_view encryptionKey)
{
    const std::string unreadable = CheckReadableKey(section, name);
    if (!unreadable.empty())
        return StoreStatus::Fail(unreadable);
    // Null until new has succeeded, so the delete below does nothing when the allocation itself
    // failed.
    IniEntry* entry = nullptr;
    try {
        entry =
            new IniEntry(MakeInternalKey(section, name), true, value, OwnedString(encryptionKey));
        if (m_sorted)
            m_document.Entries().InsertSorted(entry);
        else
            m_document.Entries().Append(entry);
    } catch (const std::bad_alloc&) {
        delete entry;
        return StoreStatus::Fail("Error creating Ini-File entry!");
    } catch (const Fehler&) {
        return StoreStatus::Fail("Error creating Ini-File entry!");
    }
    return StoreStatus::Ok();
}

StoreStatus IniStore::EntryCreateOrReplace(std::string_view section, std::string_view name,
    const IniValue& value, std::string_view encryptionKey, bool& deleted)
{
    deleted = false;
    // EntryCreate checks this again, but by then the old entry would be gone: a refused key must
    // not cost it.
    const std::string unreadable = CheckReadableKey(section, name);
    if (!unreadable.empty())
        return StoreStatus::Fail(unreadable);
    // The flag reports the removal whatever EntryCreate then returns. In an unsorted store the new
    // entry goes to the end, not to the old one's place.
    deleted = EntryDelete(section, name);
    return EntryCreate(section, name, value, encryptionKey);
}

bool IniStore::EntryDelete(std::string_view section, std::string_view name)
{
    if (!Lookup(section, name))
        return false;
    m_document.Entries().RemoveCurrent();
    return true;
}

StoreStatus IniStore::EntryGet(std::string_view section, std::string_view name,
    std::string_view encryptionKey, IniValue& value)
{
    value = IniValue();
    const IniEntry* entry = Lookup(section, name);
    if (!entry)
        return StoreStatus::Ok();
    if (!encryptionKey.empty()) {
        // Deciphers with the key passed in, not with the one kept in the entry, and into the
        // caller's value, so the stored value stays as it is.
        if (!DecryptValue(encryptionKey, entry->value, value)) {
            value = IniValue();
            // The message names the whole key: section Net and name Host appear as
            // 'Net##__##Host'.
            return StoreStatus::Fail("Error decrypting '" + entry->Key() +
                "'! Please ensure that you passed a valid Key");
        }
        return StoreStatus::Ok();
    }
    // Both tests are needed: a comment read from a file has hasValue false, one made by
    // EntryCreate has it true. Without a key, a value that a save has enciphered comes back
    // enciphered.
    if (entry->hasValue && !entry->IsComment())
        value = entry->value;
    return StoreStatus::Ok();
}

StoreStatus IniStore::EntryCreateComment(std::string_view section, std::string_view comment)
{
    // The semicolon is what IsComment looks for. The comment's text is thus the entry's name, and
    // its value stays a default one.
    const std::string name = ";" + std::string(comment);
    return EntryCreate(section, name, IniValue(), {});
}

StoreStatus IniStore::EntryCreateOrReplaceComment(
    std::string_view section, std::string_view comment, bool& deleted)
{
    // As the text is the name, only a comment of the same wording is replaced: "Old path" takes
    // the place of "old path", while any other wording is added beside it.
    const std::string name = ";" + std::string(comment);
    deleted = false;
    const std::string unreadable = CheckReadableKey(section, name);
    if (!unreadable.empty())
        return StoreStatus::Fail(unreadable);
    deleted = EntryDelete(section, name);
    return EntryCreate(section, name, IniValue(), {});
}

}  // namespace xerbini
