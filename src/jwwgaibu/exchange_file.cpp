// The exchange file in both directions: reading it line by line into the record reader,
// queuing output entries, and writing them back as lines (or "hq" when nothing was queued).

#include <algorithm>  // std::min
#include <climits>    // INT_MAX
#include <cstddef>    // std::size_t
#include <exception>  // std::exception from a failed allocation
#include <optional>   // the writer, kept for what a failure leaves to do

#include "JwwGaibu.h"
#include "MyFunc.h"                // FileExistsSafe
#include "command_text.h"          // isTextCommandHead, queueEntry
#include "platform/file_system.h"  // existsAtAll, problemOf
#include "platform/text_file.h"    // readTextFileLines, TextFileWriter
#include "reader_rules.h"          // TJGdataReader::readLine, ReadReporting
#include "reading_capacity.h"      // reserveForReading

using jwwgaibu::platform::TextEncoding;

namespace {

tovrek::FileEncoding publicEncoding(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8Bom:
            return tovrek::FileEncoding::Utf8WithMark;
        case TextEncoding::Utf16LE:
            return tovrek::FileEncoding::Utf16LE;
        case TextEncoding::Utf16BE:
            return tovrek::FileEncoding::Utf16BE;
        case TextEncoding::Ansi:
            break;
    }
    return tovrek::FileEncoding::Ansi;
}

tovrek::SaveFailure failureOf(int systemError) {
    using jwwgaibu::platform::FileProblem;
    switch (jwwgaibu::platform::problemOf(systemError)) {
        case FileProblem::NotPermitted:
            return tovrek::SaveFailure::NotPermitted;
        case FileProblem::NotAFile:
            return tovrek::SaveFailure::NotAFile;
        case FileProblem::NoSpace:
            return tovrek::SaveFailure::NoSpace;
        case FileProblem::NameTooLong:
            return tovrek::SaveFailure::NameTooLong;
        case FileProblem::None:
        case FileProblem::Exists:
        case FileProblem::Other:
            break;
    }
    return tovrek::SaveFailure::WriteError;
}

int clampedCount(std::size_t n) {
    return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

}  // namespace

static_assert(jwwgaibu::platform::kLineBytesReadAhead >= jwwgaibu::kAsciiReadAhead);

bool TJGdata::OpenTempFile(const std::u16string& fn) {
    MojiCode = false;
    openStatus_ = {};
    if (!FileExistsSafe(fn)) {
        // A folder, FIFO or device of that name is there but cannot be read as a file.
        const bool something = !fn.empty() && jwwgaibu::platform::existsAtAll(fn);
        openStatus_.result =
            something ? tovrek::OpenResult::Unreadable : tovrek::OpenResult::NoSuchFile;
        return false;
    }
    // The bytes are read whole before any record is applied, so a file that cannot be read
    // applies nothing; the text then reaches the reader line by line, so that a large file
    // is never held decoded as a whole.
    const std::size_t notTakenBefore = linesNotTaken_;
    std::size_t lines = 0;
    // The tables are sized ahead from a count of the records, so that they are not copied
    // into fresh memory each time they grow.
    const auto encoding = jwwgaibu::platform::readTextFileLines(
        fn,
        [this, &lines](std::u16string_view line, std::string_view ascii) {
            TJGdataReader::readLine(*this, line, ascii);
            ++lines;
        },
        [this](std::string_view bytes) { jwwgaibu::reserveForReading(*this, bytes); });
    MojiCode = encoding == TextEncoding::Utf8Bom;
    if (reporting_ && encoding) reporting_->encoding = publicEncoding(*encoding);
    if (!encoding) {
        openStatus_.result = tovrek::OpenResult::Unreadable;
        return false;
    }
    openStatus_.result = tovrek::OpenResult::Read;
    openStatus_.encoding = publicEncoding(*encoding);
    openStatus_.lines = clampedCount(lines);
    openStatus_.linesNotTaken = clampedCount(linesNotTaken_ - notTakenBefore);
    return false;
}

bool TJGdata::SaveTempFile(const std::u16string& fn) {
    saveStatus_ = {};
    bool written = false;
    bool outOfMemory = false;
    std::optional<jwwgaibu::platform::TextFileWriter> writer;
    try {
        writer.emplace(fn, MojiCode);
        // The count is a public field: never walk past the entries that exist.
        const std::size_t count =
            t_MemN > 0 ? std::min(static_cast<std::size_t>(t_MemN), t_Mem.size()) : 0;
        if (count == 0) writer->writeLine(u"hq");
        for (std::size_t j = 0; j < count; ++j) {
            const std::u16string& entry = t_Mem[j];
            writer->write(entry);
            // The head of a text command ends in a blank and a double quote; its string is
            // the next entry and belongs on the same line. Only that form joins: a comment or
            // font name ending in a quote must not take the next command onto its line. The
            // entry joined on is not looked at.
            if (j + 1 < count && jwwgaibu::isTextCommandHead(entry)) writer->write(t_Mem[++j]);
            writer->endLine();
        }
        written = writer->ok() && writer->commit();
    } catch (const std::exception&) {
        written = false;  // out of memory
        outOfMemory = true;
    }
    if (written) {
        saveStatus_.result = writer->file().inPlace() ? tovrek::SaveResult::WrittenInPlace
                                                      : tovrek::SaveResult::Written;
        return false;
    }
    saveStatus_.result = tovrek::SaveResult::Failed;
    const int systemError = writer ? writer->file().systemError() : 0;
    saveStatus_.failure = outOfMemory ? tovrek::SaveFailure::OutOfMemory
                          : writer && writer->file().nameRefused()
                              ? tovrek::SaveFailure::InvalidName
                          : writer && writer->file().notAFile() ? tovrek::SaveFailure::NotAFile
                                                                : failureOf(systemError);
    saveStatus_.systemError = systemError;
    // A failed write must not leave a file the host would take for the answer: neither part
    // of one nor the host's own records. A file another save completed there meanwhile stays.
    saveStatus_.targetRemoved = writer && writer->removeTargetAfterFailure();
    return false;
}

void TJGdata::SendMem(const std::u16string& s) {
    jwwgaibu::queueEntry(*this, s);
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    std::vector<std::u16string>().swap(t_Mem);
}
