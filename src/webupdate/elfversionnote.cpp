/*
 * Reads the version note from an ELF file. It takes the section and program header tables from the
 * ELF header, then scans each note-type entry's area for a note with the expected owner, type and
 * size. ElfReader does size-limited reads and decodes integers in the file's byte order.
 * SearchTable walks one table, and FindVersionInNotes walks one note area. Section headers are
 * tried before program headers, and any malformed or missing piece gives a default
 * FileVersionNumber.
 */
#include "webupdate/elfversionnote.h"

#include "schema/skmerror.h"
#include "schema/userfile.h"

#include <QFile>
#include <QList>
#include <cstring>
#include <memory>

namespace skm {
namespace {

// Notes are small; a note area larger than this is not ours and is not read.
constexpr qint64 MaxNoteArea = 1 << 20;

struct ElfLayout {
    bool is64 = false;
    bool bigEndian = false;
};

class ElfReader {
public:
    ElfReader(QFile& file, ElfLayout layout) : m_file(file), m_layout(layout) {}

    // Negative offsets or sizes, sizes over 1 MiB and short reads all fail. A header that claims
    // huge sizes therefore cannot make this read much.
    bool read(qint64 offset, qint64 size, QByteArray& bytes) {
        if (offset < 0 || size < 0 || size > MaxNoteArea || !m_file.seek(offset))
            return false;
        bytes = m_file.read(size);
        return bytes.size() == size;
    }

    // Assembles width bytes starting at at. Little-endian reads from the last byte backwards, so
    // bytes 01 02 with width 2 give 0x0201. Callers keep at + width inside bytes.
    quint64 number(const QByteArray& bytes, qsizetype at, int width) const {
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = m_layout.bigEndian ? i : width - 1 - i;
            value = value << 8 | static_cast<unsigned char>(bytes.at(at + index));
        }
        return value;
    }

    const ElfLayout& layout() const { return m_layout; }

private:
    QFile& m_file;
    ElfLayout m_layout;
};

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
quint64 Align4(quint64 value) {
    return (value + 3) & ~quint64(3);
}

// Walks the notes of one note area and picks our version note.
bool FindVersionInNotes(const ElfReader& reader, const QByteArray& area,
                        FileVersionNumber& version) {
    const QByteArray owner(VersionNoteOwner);
    qsizetype at = 0;
    // Each note starts with a 12-byte header holding the name size, the description size and the
    // type.
    while (at + 12 <= area.size()) {
        const quint64 nameSize = reader.number(area, at, 4);
        const quint64 descSize = reader.number(area, at + 4, 4);
        const quint64 type = reader.number(area, at + 8, 4);
        const quint64 nameAt = at + 12;
        const quint64 descAt = nameAt + Align4(nameSize);
        const quint64 end = descAt + Align4(descSize);
        // A note that runs past the area ends the search of this whole area.
        if (end > static_cast<quint64>(area.size()))
            return false;
        const QByteArray name = area.mid(nameAt, nameSize);
        // The stored name includes its terminating NUL, so "Skemora" has a name size of 8. A
        // description of 16 bytes holds the four 32-bit numbers.
        if (type == VersionNoteType && descSize == 16 && name == owner + '\0') {
            quint32 parts[4];
            for (int i = 0; i < 4; ++i)
                parts[i] = static_cast<quint32>(reader.number(area, descAt + 4 * i, 4));
            version.high = static_cast<qint32>((parts[0] & 0xFFFFu) << 16 | (parts[1] & 0xFFFFu));
            version.low = static_cast<qint32>((parts[2] & 0xFFFFu) << 16 | (parts[3] & 0xFFFFu));
            return true;
        }
        at = static_cast<qsizetype>(end);
    }
    return false;
}

struct TableHeader {
    quint64 offset = 0;
    quint64 entrySize = 0;
    quint64 count = 0;
};

// Reads every entry of the section or program header table and tries each note area. The
// type, offset and size sit at different places in sections and segments and in 32/64 bit.
bool SearchTable(ElfReader& reader, const TableHeader& table, quint32 noteType, int typeAt,
                 int offsetAt, int sizeAt, FileVersionNumber& version) {
    const int width = reader.layout().is64 ? 8 : 4;
    // The count must fit the 16-bit header field. The entry must reach at least to the end of its
    // size field, so every number read below stays within the entry.
    if (table.count == 0 || table.count > 65535 || table.entrySize < quint64(sizeAt + width))
        return false;
    for (quint64 i = 0; i < table.count; ++i) {
        QByteArray entry;
        // A failed entry read ends this table; an unreadable note area only moves on to the next
        // entry.
        if (!reader.read(table.offset + i * table.entrySize, table.entrySize, entry))
            return false;
        if (reader.number(entry, typeAt, 4) != noteType)
            continue;
        QByteArray area;
        if (reader.read(reader.number(entry, offsetAt, width), reader.number(entry, sizeAt, width),
                        area) &&
            FindVersionInNotes(reader, area, version))
            return true;
    }
    return false;
}

} // namespace

FileVersionNumber ReadElfVersionNote(const QString& path) {
    FileVersionNumber version;
    std::unique_ptr<QFile> opened;
    try {
        opened = OpenUserFile(path);
    } catch (const SkmError&) {
        return version;
    }
    QFile& file = *opened;
    const QByteArray ident = file.read(64);
    // 52 bytes is the size of a 32-bit ELF header, and the file must start with the ELF magic.
    if (ident.size() < 52 || !ident.startsWith("\x7F"
                                               "ELF"))
        return version;
    ElfLayout layout;
    // In the ELF identification, class 2 means 64-bit and data encoding 2 means big-endian.
    layout.is64 = ident.at(4) == 2;
    layout.bigEndian = ident.at(5) == 2;
    // A 64-bit header needs all 64 bytes.
    if (layout.is64 && ident.size() < 64)
        return version;
    ElfReader reader(file, layout);

    TableHeader sections;
    TableHeader segments;
    if (layout.is64) {
        // Offset, entry size and count of each table, taken from the ELF header fields at their
        // standard positions.
        segments = {reader.number(ident, 32, 8), reader.number(ident, 54, 2),
                    reader.number(ident, 56, 2)};
        sections = {reader.number(ident, 40, 8), reader.number(ident, 58, 2),
                    reader.number(ident, 60, 2)};
    } else {
        segments = {reader.number(ident, 28, 4), reader.number(ident, 42, 2),
                    reader.number(ident, 44, 2)};
        sections = {reader.number(ident, 32, 4), reader.number(ident, 46, 2),
                    reader.number(ident, 48, 2)};
    }
    constexpr quint32 SectionNote = 7; // SHT_NOTE
    constexpr quint32 SegmentNote = 4; // PT_NOTE
    // Section header: type at 4; offset and size at 24/32 (64 bit) or 16/20 (32 bit).
    // Program header: type at 0; offset at 8 (64) or 4 (32); file size at 32 (64) or 16 (32).
    const bool found = layout.is64
                           ? SearchTable(reader, sections, SectionNote, 4, 24, 32, version) ||
                                 SearchTable(reader, segments, SegmentNote, 0, 8, 32, version)
                           : SearchTable(reader, sections, SectionNote, 4, 16, 20, version) ||
                                 SearchTable(reader, segments, SegmentNote, 0, 4, 16, version);
    // Anything short of a matching note yields the default version.
    return found ? version : FileVersionNumber{};
}

} // namespace skm
