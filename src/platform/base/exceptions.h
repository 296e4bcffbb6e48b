#pragma once
#include <stdexcept>
#include <string>
#include <utility>

// The engine's one error type; its message is English and has already
// passed through the message-text hook.
class EReportError : public std::runtime_error {
public:
    explicit EReportError(const std::string& message) : std::runtime_error(message) {}
};

// Ends a job silently: it unwinds to the caller of the job, which shows
// nothing.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

// A text that should hold a number or a known word does not.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& message) : std::runtime_error(message) {}
};

// Base of the stream errors: opening, locking, reading.
class EStreamError : public std::runtime_error {
public:
    explicit EStreamError(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be opened (missing, locked, unreadable). Reason is the
// system's short word for why ("No such file or directory"), when known.
class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& message, std::string reason = {})
        : EStreamError(message), FReason(std::move(reason))
    {
    }
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

// Reading went past the end of a stream.
class EReadError : public EStreamError {
public:
    EReadError() : EStreamError("Stream read error") {}
    explicit EReadError(const std::string& message) : EStreamError(message) {}
};

// A file could not be written: the message names the file and the
// reason; Reason is the reason alone ("No space left on device").
class EWriteError : public EStreamError {
public:
    EWriteError(const std::string& fileName, std::string reason)
        : EStreamError("cannot write \"" + fileName + "\": " + reason), FReason(std::move(reason))
    {
    }
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

// An object is not of the class an operation requires.
class EInvalidCast : public std::runtime_error {
public:
    EInvalidCast() : std::runtime_error("Invalid class typecast") {}
};

// Image data that cannot be decoded or that is refused by our checks.
class EInvalidGraphic : public std::runtime_error {
public:
    explicit EInvalidGraphic(const std::string& message) : std::runtime_error(message) {}
};

// A font that cannot be found, loaded or realised (no face at all, no font
// file, no GUI application to load glyphs with).
class EFontError : public std::runtime_error {
public:
    explicit EFontError(const std::string& message) : std::runtime_error(message) {}
};

// The pixels of a picture could not be allocated: the picture cannot be
// drawn, which fails the page rather than leaving the picture out.
class EOutOfPictureMemory : public EInvalidGraphic {
public:
    EOutOfPictureMemory(long long width, long long height)
        : EInvalidGraphic("Not enough memory for a picture of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels")
    {
    }
};

// An abstract operation was called on a class that does not provide it.
class EAbstractError : public std::runtime_error {
public:
    EAbstractError() : std::runtime_error("Abstract Error") {}
};
