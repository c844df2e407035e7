/*
 * Repairs an AVI file where it stands, using only overwrites and a truncation. run() goes through
 * the top-level RIFF lists and has walk() find where the last whole chunk of each ends, while
 * note() collects frame counts and the positions of header fields. The first list found open or
 * not filled by whole chunks gets its real size, and the file is cut there. The counts are written
 * last, once it is known which frames stay. The steps share m_error: after the first failure,
 * later reads and writes do nothing.
 */
#include "platform/camera/recording/AviInPlaceEnd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace kestrum::recording {
namespace {

// A size field libavformat writes when a chunk starts and fills in when it
// ends.
constexpr std::uint32_t kOpenSize = 0xFFFFFFFFu;
// These two flags of the main header are cleared when no idx1 chunk is found, so that a player
// does not look for one.
constexpr std::uint32_t kHasIndex = 0x10;
constexpr std::uint32_t kMustUseIndex = 0x20;

std::uint32_t Le32(const std::uint8_t* p)
{
    // The top byte is widened before the shift, because 0x80 or more shifted by 24 does not fit an
    // int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool Is(const std::uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

class InPlaceEnd {
public:
    explicit InPlaceEnd(RecordingFile& file) : m_file(file) { }

    int run()
    {
        if (const int rc = m_file.length(m_length); rc != 0)
            return rc;
        std::array<std::uint8_t, 12> head {};
        // m_error is still 0 when the file is too short or the tags differ, which gives EINVAL; a
        // failed read returns its own error.
        if (m_length < 12 || read(0, head.data(), 12) != 0 || !Is(head.data(), "RIFF") ||
            !Is(head.data() + 8, "AVI "))
            return m_error != 0 ? m_error : EINVAL;
        // The file is a row of RIFF lists (a large one goes on in AVIX
        // lists); the one still open is where the disk filled up.
        std::int64_t pos = 0;
        std::int64_t wholeEnd = -1;
        while (wholeEnd < 0 && pos + 12 <= m_length) {
            if (read(pos, head.data(), 12) != 0)
                return m_error;
            // Bytes between lists that do not start another RIFF are cut off with all that
            // follows.
            if (!Is(head.data(), "RIFF")) {
                wholeEnd = pos;
                break;
            }
            ++m_riffs;
            const std::uint32_t size = Le32(head.data() + 4);
            const std::int64_t declaredEnd = pos + 8 + size;
            // A list counts as open if its size was never filled in or reaches past the end of the
            // file.
            const bool open = size == kOpenSize || declaredEnd > m_length;
            const std::int64_t end = open ? m_length : declaredEnd;
            const std::int64_t whole = walk(pos + 12, end, false);
            if (m_error != 0)
                return m_error;
            // A size leaves out the 8 bytes of tag and size field. For a list at 0 whose last
            // whole chunk ends at 900, 892 is written and the file is cut to 900.
            if (open || whole < end) {
                wholeEnd = whole;
                writeSize(pos + 4, whole - (pos + 8));
            } else {
                // Chunks start at even offsets: an odd size is followed by a padding byte that the
                // size does not count.
                pos = declaredEnd + (size & 1);
            }
            // m_frames runs on through later lists, so the first list's share is saved here.
            if (m_riffs == 1)
                m_firstRiffFrames = m_frames;
        }
        // No list was cut: only a tail too short for a list header is dropped. The minimum covers
        // a missing last padding byte, where pos is one past the end.
        if (wholeEnd < 0)
            wholeEnd = std::min(pos, m_length);
        if (m_error == 0 && wholeEnd < m_length)
            m_error = m_file.truncate(wholeEnd);
        writeCounts();
        return m_error;
    }

private:
    int read(std::int64_t at, std::uint8_t* data, std::size_t size)
    {
        if (m_error == 0)
            m_error = m_file.readAt(at, data, size);
        return m_error;
    }

    void write32(std::int64_t at, std::uint32_t value)
    {
        const std::array<std::uint8_t, 4> bytes {static_cast<std::uint8_t>(value),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
        if (m_error == 0)
            m_error = m_file.seek(at);
        if (m_error == 0)
            m_error = m_file.write(bytes.data(), bytes.size());
    }

    void writeSize(std::int64_t at, std::int64_t size)
    {
        write32(at, static_cast<std::uint32_t>(size));
    }

    // Walks the chunks from `from` to `end` and returns where the last
    // whole one ends. A list left open (the movi list being filled) is
    // walked to where its whole chunks end and closed there.
    std::int64_t walk(std::int64_t from, std::int64_t end, bool inMovi)
    {
        std::int64_t q = from;
        std::array<std::uint8_t, 12> head {};
        while (m_error == 0 && q + 8 <= end) {
            // The last chunk may be a bare 8-byte header with no data; asking for 12 bytes would
            // read past the end.
            const std::size_t want = q + 12 <= end ? 12 : 8;
            if (read(q, head.data(), want) != 0)
                break;
            const std::uint32_t size = Le32(head.data() + 4);
            const std::int64_t declaredEnd = q + 8 + size;
            if (Is(head.data(), "LIST") && want == 12) {
                const bool open = size == kOpenSize || declaredEnd > end;
                const std::uint8_t* type = head.data() + 8;
                // Only an open movi list is worth closing; an open list of another type is dropped
                // from its start. For a movi list at 2000 whose whole chunks end at 9000, the size
                // written is 6992.
                if (open) {
                    if (!Is(type, "movi"))
                        return q;
                    const std::int64_t inner = walk(q + 12, end, true);
                    writeSize(q + 4, inner - (q + 8));
                    return inner;
                }
                // These lists are entered for the header fields and frames they hold. Their
                // declared end stands, so the result is not needed.
                if (Is(type, "hdrl") || Is(type, "strl") || Is(type, "movi"))
                    walk(q + 12, declaredEnd, Is(type, "movi"));
            } else {
                // A chunk that lacks even its padding byte is cut. One at 500 with size 101 needs
                // to reach 610; if the data ends at 609, 500 is returned. Since note() comes after
                // this check, cut frames are not counted.
                if (declaredEnd + (size & 1) > end)
                    return q;
                note(q, head.data(), inMovi);
            }
            q = declaredEnd + (size & 1);
        }
        return std::min(q, end);
    }

    // Remembers where the counts stand and counts the frames, empty ones
    // included (they hold the time of a frame that did not come).
    void note(std::int64_t at, const std::uint8_t* head, bool inMovi)
    {
        // Frames are the 00dc and 00db chunks, those of stream 0.
        if (inMovi) {
            if (head[0] == '0' && head[1] == '0' && head[2] == 'd' &&
                (head[3] == 'c' || head[3] == 'b'))
                ++m_frames;
        } else if (Is(head, "avih")) {
            m_avih = at + 8;
        } else if (Is(head, "strh") && !m_strh) {
            // The first stream header is kept; later ones do not replace it.
            m_strh = at + 8;
        } else if (Is(head, "idx1")) {
            m_hasIdx1 = true;
        } else if (Is(head, "JUNK") && !m_odml) {
            // A JUNK chunk whose data begins with "odml" is room reserved for the extended header.
            // Its own start is kept, not that of its data, because the tag is overwritten later.
            std::array<std::uint8_t, 4> type {};
            if (read(at + 8, type.data(), type.size()) == 0 && Is(type.data(), "odml"))
                m_odml = at;
        }
    }

    void writeCounts()
    {
        if (m_avih) {
            std::array<std::uint8_t, 4> flags {};
            if (read(*m_avih + 12, flags.data(), flags.size()) == 0 && !m_hasIdx1)
                write32(*m_avih + 12, Le32(flags.data()) & ~(kHasIndex | kMustUseIndex));
            // Past the first RIFF list the main header counts only its frames.
            write32(*m_avih + 16, static_cast<std::uint32_t>(m_firstRiffFrames));
        }
        // Unlike the main header, the stream header counts the frames of all the RIFF lists
        // walked.
        if (m_strh)
            write32(*m_strh + 32, static_cast<std::uint32_t>(m_frames));
        // With more than one RIFF list the total goes into the reserved chunk too. Changing its
        // tag from JUNK to LIST makes it visible to players; the size stays as it is.
        if (m_odml && m_riffs > 1) {
            const std::array<std::uint8_t, 4> list {'L', 'I', 'S', 'T'};
            if (m_error == 0)
                m_error = m_file.seek(*m_odml);
            if (m_error == 0)
                m_error = m_file.write(list.data(), list.size());
            write32(*m_odml + 20, static_cast<std::uint32_t>(m_frames));
        }
    }

    RecordingFile& m_file;
    std::int64_t m_length = 0;
    int m_error = 0;
    int m_riffs = 0;
    std::int64_t m_frames = 0;
    std::int64_t m_firstRiffFrames = 0;
    bool m_hasIdx1 = false;
    // Each stays empty until its chunk is met, and writeCounts() leaves out the fields of one not
    // found.
    std::optional<std::int64_t> m_avih;
    std::optional<std::int64_t> m_strh;
    std::optional<std::int64_t> m_odml;
};

}  // namespace

int EndAviInPlace(RecordingFile& file)
{
    return InPlaceEnd(file).run();
}

}  // namespace kestrum::recording
