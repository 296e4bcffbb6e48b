#pragma once
#include <string>
#include <vector>

#include "platform/io/stream.h"

// A stream over a growable byte buffer held in memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<uint8_t> bytes);

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    void Seek(int64_t position) override;
    int64_t Position() const override { return FPosition; }
    int64_t Size() const override { return static_cast<int64_t>(FData.size()); }

    // Replaces the contents with a whole file; raises EFOpenError when the
    // file cannot be opened or read. The position goes to 0.
    void LoadFromFile(const std::string& fileName);
    // Replaces the contents with the rest of another stream.
    void LoadFromStream(TStream& source);
    void Clear();

    const uint8_t* Memory() const { return FData.data(); }
    const std::vector<uint8_t>& Bytes() const { return FData; }

private:
    std::vector<uint8_t> FData;
    int64_t FPosition = 0;
};
