/*
 * Writes one or more result tables as a Word document (.docx) held in memory. DocumentXml streams
 * the WordprocessingML body with QXmlStreamWriter into its own byte array: an optional bold
 * heading and a bordered table for each part, then the closing section. ZipArchive packs that
 * body, together with the fixed content-types part and relationships part, into a zip built in a
 * libzip buffer source. DocxExport drives these steps in that order and returns the zip bytes. A
 * libzip failure, or a failure to read the finished buffer, throws SkmError with a German message.
 */
#include "compare/docxexport.h"

#include "schema/skmerror.h"

#include <QXmlStreamWriter>
#include <zip.h>

namespace skm {

namespace {

// The WordprocessingML namespace; every element below, and every attribute except xml:space, is
// written in it under the prefix w.
const QString W = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// Every export failure carries this common introduction in front of the libzip or buffer detail.
SkmError DocumentError(const QString& detail) {
    return SkmError(QStringLiteral("Das Word-Dokument kann nicht erstellt werden: ") + detail);
}

// Declares the types of the package's parts: .rels and .xml files by extension, and the main
// document part by its name.
const QByteArray ContentTypes = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
    "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>");

// The package relationship that points a reader to word/document.xml as the main document.
const QByteArray PackageRelationships = QByteArrayLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
    "relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>");

// XML 1.0 cannot carry most control characters; they are left out of the text.
bool IsXmlCharacter(char16_t c) {
    // Below 0x20 only tab, LF and CR pass; at or above 0x20, only U+FFFE and U+FFFF are dropped.
    // The two halves of a surrogate pair pass one at a time and stay next to each other in the
    // piece.
    return c >= 0x20 ? c != 0xFFFE && c != 0xFFFF : c == u'\t' || c == u'\n' || c == u'\r';
}

class DocumentXml {
public:
    // m_bytes is declared before m_xml, so the buffer exists before the writer that is given its
    // address.
    DocumentXml() : m_xml(&m_bytes) {
        // Writes standalone="yes" into the XML declaration.
        m_xml.writeStartDocument(QStringLiteral("1.0"), true);
        // A namespace written before the first element is declared on the root, so every later w:
        // element shares that one declaration.
        m_xml.writeNamespace(W, QStringLiteral("w"));
        m_xml.writeStartElement(W, QStringLiteral("document"));
        m_xml.writeStartElement(W, QStringLiteral("body"));
    }

    void heading(const QString& text) {
        // One paragraph holding one run, whose run properties contain an empty b element that
        // makes the text bold.
        m_xml.writeStartElement(W, QStringLiteral("p"));
        m_xml.writeStartElement(W, QStringLiteral("r"));
        m_xml.writeStartElement(W, QStringLiteral("rPr"));
        m_xml.writeEmptyElement(W, QStringLiteral("b"));
        // Closes rPr; the two ends after runText close the run and then the paragraph.
        m_xml.writeEndElement();
        runText(text);
        m_xml.writeEndElement();
        m_xml.writeEndElement();
    }

    void table(const ResultTable& table) {
        m_xml.writeStartElement(W, QStringLiteral("tbl"));
        tableProperties();
        // One gridCol for each result column, without widths; with the autofit layout the reader
        // sizes the columns.
        m_xml.writeStartElement(W, QStringLiteral("tblGrid"));
        for (int column = 0; column < ResultRow::ColumnCount; ++column)
            m_xml.writeEmptyElement(W, QStringLiteral("gridCol"));
        m_xml.writeEndElement();
        // The header row comes first, followed by the data rows in table order.
        row(table.header, true);
        for (const ResultRow& cells : table.rows)
            row(cells, false);
        m_xml.writeEndElement();
    }

    // The body ends with a paragraph (a table may not be last) and the section: A4 portrait.
    QByteArray finish() {
        m_xml.writeEmptyElement(W, QStringLiteral("p"));
        m_xml.writeStartElement(W, QStringLiteral("sectPr"));
        m_xml.writeEmptyElement(W, QStringLiteral("pgSz"));
        // writeAttribute applies to the element written last, so these attributes go on pgSz. Page
        // width and height are given in twentieths of a point.
        m_xml.writeAttribute(W, QStringLiteral("w"), QStringLiteral("11906"));
        m_xml.writeAttribute(W, QStringLiteral("h"), QStringLiteral("16838"));
        m_xml.writeEmptyElement(W, QStringLiteral("pgMar"));
        for (const char* side : {"top", "right", "bottom", "left"})
            m_xml.writeAttribute(W, QString::fromLatin1(side), QStringLiteral("1134"));
        // Closes sectPr, body and document, which are still open, and ends the XML.
        m_xml.writeEndDocument();
        return m_bytes;
    }

private:
    void tableProperties() {
        m_xml.writeStartElement(W, QStringLiteral("tblPr"));
        m_xml.writeEmptyElement(W, QStringLiteral("tblW"));
        // A width of 0 with type auto leaves the table width to its content.
        m_xml.writeAttribute(W, QStringLiteral("w"), QStringLiteral("0"));
        m_xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("auto"));
        m_xml.writeStartElement(W, QStringLiteral("tblBorders"));
        // The four outer edges and the inner horizontal and vertical lines all get the same single
        // line.
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
            m_xml.writeEmptyElement(W, QString::fromLatin1(side));
            m_xml.writeAttribute(W, QStringLiteral("val"), QStringLiteral("single"));
            m_xml.writeAttribute(W, QStringLiteral("sz"), QStringLiteral("4"));
            m_xml.writeAttribute(W, QStringLiteral("space"), QStringLiteral("0"));
            m_xml.writeAttribute(W, QStringLiteral("color"), QStringLiteral("auto"));
        }
        m_xml.writeEndElement();
        m_xml.writeEmptyElement(W, QStringLiteral("tblLayout"));
        m_xml.writeAttribute(W, QStringLiteral("type"), QStringLiteral("autofit"));
        m_xml.writeEndElement();
    }

    void row(const ResultRow& cells, bool header) {
        m_xml.writeStartElement(W, QStringLiteral("tr"));
        if (header) {
            m_xml.writeStartElement(W, QStringLiteral("trPr"));
            // tblHeader on the first row makes it repeat at the top of each page the table spans.
            m_xml.writeEmptyElement(W, QStringLiteral("tblHeader"));
            m_xml.writeEndElement();
        }
        for (const QString& text : cells.cells) {
            m_xml.writeStartElement(W, QStringLiteral("tc"));
            // A cell keeps its paragraph even when empty, because a WordprocessingML cell must
            // contain one; only the run is left out for empty text.
            m_xml.writeStartElement(W, QStringLiteral("p"));
            if (!text.isEmpty()) {
                m_xml.writeStartElement(W, QStringLiteral("r"));
                runText(text);
                m_xml.writeEndElement();
            }
            m_xml.writeEndElement();
            m_xml.writeEndElement();
        }
        m_xml.writeEndElement();
    }

    // The text of a run: pieces of text between line breaks and tabs.
    void runText(const QString& text) {
        QString piece;
        auto flush = [&] {
            if (piece.isEmpty())
                return;
            m_xml.writeStartElement(W, QStringLiteral("t"));
            // Without xml:space="preserve", a reader would collapse leading, trailing and repeated
            // spaces.
            m_xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            m_xml.writeCharacters(piece);
            m_xml.writeEndElement();
            piece.clear();
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text.at(i).unicode();
            // Example: "a\r\nb\tc" gives text a, br, text b, tab, text c. A CR followed by LF
            // makes a single break; a lone CR or a lone LF makes one break each.
            if (c == u'\r' || c == u'\n' || c == u'\t') {
                flush();
                m_xml.writeEmptyElement(W,
                                        c == u'\t' ? QStringLiteral("tab") : QStringLiteral("br"));
                if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                    ++i;
            } else if (IsXmlCharacter(c)) {
                piece += QChar(c);
            }
        }
        // Writes the text after the last break or tab.
        flush();
    }

    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
};

// A zip archive built in memory.
class ZipArchive {
public:
    ZipArchive() {
        zip_error_t error;
        zip_error_init(&error);
        // An empty, growable buffer that the archive writes into when it is closed.
        m_source = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (m_source != nullptr)
            m_archive = zip_open_from_source(m_source, ZIP_TRUNCATE, &error);
        // On failure the archive did not take over the source, so the source is freed here before
        // throwing. The error text is copied before zip_error_fini releases it.
        if (m_archive == nullptr) {
            const QString message = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            if (m_source != nullptr)
                zip_source_free(m_source);
            throw DocumentError(message);
        }
        zip_error_fini(&error);
        // The buffer outlives the archive: the finished zip is read from it.
        zip_source_keep(m_source);
    }
    ~ZipArchive() {
        if (m_archive != nullptr)
            zip_discard(m_archive);
        // Drops the extra reference taken by zip_source_keep. Together with zip_discard here, or
        // with zip_close in finish(), this frees the buffer.
        zip_source_free(m_source);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // The bytes must stay unchanged until finish().
    void add(const char* name, const QByteArray& bytes) {
        // With 0 as the last argument, libzip reads straight from bytes without copying or freeing
        // them, which is why the bytes must live until finish().
        zip_source_t* data = zip_source_buffer(m_archive, bytes.constData(),
                                               static_cast<zip_uint64_t>(bytes.size()), 0);
        if (data == nullptr)
            throw archiveError();
        const zip_int64_t index = zip_file_add(m_archive, name, data, ZIP_FL_ENC_UTF_8);
        // A source that was not added to the archive is still this code's to free.
        if (index < 0) {
            zip_source_free(data);
            throw archiveError();
        }
        // Level 1: the text is highly repetitive, a stronger level buys little and costs time.
        zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    }

    QByteArray finish() {
        // zip_close writes the archive into the buffer source; if it fails, m_archive stays set
        // and the destructor discards it.
        if (zip_close(m_archive) != 0)
            throw archiveError();
        // The null pointer tells the destructor that the archive is already closed and must not be
        // discarded.
        m_archive = nullptr;
        zip_stat_t stat;
        // The source is stat'ed for the finished size and then opened for reading.
        if (zip_source_stat(m_source, &stat) != 0 || zip_source_open(m_source) != 0)
            throw DocumentError(QString::fromUtf8(zip_error_strerror(zip_source_error(m_source))));
        // Uninitialized skips zeroing, since the read below must fill every byte.
        QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
        const zip_int64_t read = zip_source_read(m_source, bytes.data(), stat.size);
        zip_source_close(m_source);
        // A short read is treated as an error rather than returned as a truncated document.
        if (read != static_cast<zip_int64_t>(stat.size))
            throw DocumentError(QStringLiteral("Lesefehler im Zip-Puffer"));
        return bytes;
    }

private:
    SkmError archiveError() const {
        return DocumentError(QString::fromUtf8(zip_strerror(m_archive)));
    }

    zip_source_t* m_source = nullptr;
    zip_t* m_archive = nullptr;
};

} // namespace

QByteArray DocxExport(const ResultTable& table) {
    // A single part, so no heading is written and the empty title is never shown.
    return DocxExport(std::vector<ExportPart>{{QString(), &table}});
}

QByteArray DocxExport(const std::vector<ExportPart>& parts) {
    DocumentXml document;
    // Headings appear only when there are several tables to tell apart. Each part's table pointer
    // is dereferenced, so it must not be null.
    const bool titled = parts.size() > 1;
    for (const ExportPart& part : parts) {
        if (titled)
            document.heading(part.title);
        document.table(*part.table);
    }
    // documentXml stays alive until zip.finish(), as add() requires because libzip reads the bytes
    // without copying them; the two fixed parts are globals.
    const QByteArray documentXml = document.finish();

    ZipArchive zip;
    zip.add("[Content_Types].xml", ContentTypes);
    zip.add("_rels/.rels", PackageRelationships);
    zip.add("word/document.xml", documentXml);
    return zip.finish();
}

} // namespace skm
