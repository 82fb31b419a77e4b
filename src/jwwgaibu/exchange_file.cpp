// The exchange file in both directions: reading it line by line into the record reader,
// queuing output entries, and writing them back as lines (or "hq" when nothing was queued).

#include <algorithm>  // std::min
#include <cstddef>    // std::size_t
#include <exception>  // std::exception from a failed allocation

#include "JwwGaibu.h"
#include "MyFunc.h"              // FileExistsSafe, DeleteFileSafe
#include "command_text.h"        // isTextCommandHead
#include "platform/text_file.h"  // readTextFileLines, TextFileWriter
#include "reader_rules.h"        // TJGdataReader::readLine, ReadReporting
#include "table_growth.h"        // growTable

using jwwgaibu::platform::TextEncoding;

namespace {

jwwgaibu::ReadEncoding readEncoding(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return jwwgaibu::ReadEncoding::utf8WithMark;
        case TextEncoding::Utf16LE:
            return jwwgaibu::ReadEncoding::utf16LE;
        case TextEncoding::Utf16BE:
            return jwwgaibu::ReadEncoding::utf16BE;
        case TextEncoding::Ansi:
            break;
    }
    return jwwgaibu::ReadEncoding::ansi;
}

}  // namespace

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    if (!FileExistsSafe(fn)) return false;
    // The bytes are read whole before any record is applied, so a file that cannot be read
    // applies nothing; the text then reaches the reader line by line, so that a large file
    // is never held decoded as a whole.
    const auto encoding = jwwgaibu::platform::readTextFileLines(
        fn, [this](std::u16string_view line, std::string_view ascii) {
            TJGdataReader::readLine(*this, line, ascii);
        });
    MojiCode = encoding == TextEncoding::Utf8Bom;
    if (reporting_ && encoding) reporting_->encoding = readEncoding(*encoding);
    return false;
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    bool written = false;
    try {
        jwwgaibu::platform::TextFileWriter writer(fn, MojiCode);
        // The count is a public field: never walk past the entries that exist.
        const std::size_t count =
            t_MemN > 0 ? std::min(static_cast<std::size_t>(t_MemN), t_Mem.size()) : 0;
        if (count == 0) writer.writeLine(u"hq");
        for (std::size_t j = 0; j < count; ++j) {
            const std::u16string& entry = t_Mem[j];
            writer.write(entry);
            // The head of a text command ends in a blank and a double quote; its string is
            // the next entry and belongs on the same line. Only that form joins: a comment or
            // font name ending in a quote must not take the next command onto its line. The
            // entry joined on is not looked at.
            if (j + 1 < count && jwwgaibu::isTextCommandHead(entry)) writer.write(t_Mem[++j]);
            writer.endLine();
        }
        written = writer.ok() && writer.commit();
    } catch (const std::exception&) {
        written = false;  // out of memory: the writer has removed its temporary file
    }
    // A failed write must not leave a file the host would take for the answer.
    if (!written && FileExistsSafe(fn)) DeleteFileSafe(fn);
    return false;
}

void TJGdata::SendMem(const std::u16string& s) {
    if (t_MemN < 0) t_MemN = 0;  // a count set from outside: start afresh rather than overrun
    jwwgaibu::growTable(t_Mem, t_MemN) = s;
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    std::vector<std::u16string>().swap(t_Mem);
}
