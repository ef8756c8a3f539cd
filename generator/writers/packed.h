// Files the program carries compressed (quill_embed(... GZIP) in
// cmake/Embed.cmake): the fonts and the viewer programs.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace quill {

// Bytes unpacked once and kept for the program's life, in pooled memory
// (the fonts' hundreds of kilobytes would otherwise be faulted in page by
// page).
class Unpacked {
public:
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    friend Unpacked Gunzip(std::string_view packed);
    struct GiveBack {
        std::size_t bytes;
        void operator()(char* memory) const noexcept;
    };
    std::unique_ptr<char[], GiveBack> bytes_;
    std::size_t size_ = 0;
};

// The bytes of the gzip stream `packed` (one member, as gzip writes it),
// checked against the stream's CRC-32 and length. Throws
// std::runtime_error when it cannot be inflated or the check fails.
Unpacked Gunzip(std::string_view packed);

}  // namespace quill
