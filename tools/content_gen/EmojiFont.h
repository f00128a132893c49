// Colour emoji glyphs from a bitmap-strike font, as premultiplied images.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "tools/content_gen/Image.h"

namespace tools {

class EmojiFont {
public:
    static engine::Result<std::unique_ptr<EmojiFont>> Open(const std::string& path);
    ~EmojiFont();
    EmojiFont(const EmojiFont&) = delete;
    EmojiFont& operator=(const EmojiFont&) = delete;

    bool Has(std::uint32_t codePoint) const;
    // The glyph at the font's largest strike, cropped to its bitmap.
    engine::Result<Image> Render(std::uint32_t codePoint) const;
    const std::string& Path() const { return m_path; }

private:
    struct Handles;
    EmojiFont(std::string path, std::unique_ptr<Handles> handles);

    std::string m_path;
    std::unique_ptr<Handles> m_handles;
};

}  // namespace tools
