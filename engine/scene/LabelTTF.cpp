// TTF labels: the text rendered into the label's texture whenever text, font or box change.
#include "engine/scene/LabelTTF.h"

#include <SDL.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/resources/Texture2D.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextRenderer.h"

namespace engine {
namespace {

// Pictures of labels by what they show, each with the metrics it was laid out with.
class SharedPictures {
public:
    // A null texture is still a hit, and its metrics are used; find() reports a miss by returning
    // no Entry at all.
    struct Entry {
        Texture2D* texture;  // retained; null: nothing to draw
        TextMetrics metrics;
    };
    static SharedPictures& instance() {
        // Never destroyed: labels may outlive static destruction order.
        static SharedPictures* pictures = [] {
            auto* made = new SharedPictures();
            // Registered once, with the single instance. The lambda calls instance() when a purge
            // happens, not here, where it would re-enter the initialisation still in progress.
            FontCache::instance().addPurgeListener([] { SharedPictures::instance().clear(); });
            return made;
        }();
        return *pictures;
    }
    // Into `key`, whose memory is kept from one label to the next.
    static void keyOf(const std::string& text, const TextStyle& style, std::string& key) {
        key.clear();
        key.reserve(text.size() + style.fontName.size() + 32);
        // The raw bytes of the floats make a fixed-length prefix, so sizes are told apart bit for
        // bit, without rounding or formatting.
        const float numbers[3] = {style.fontSize, style.dimensions.width, style.dimensions.height};
        key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
        key.push_back(static_cast<char>(style.hAlignment));
        key.push_back(static_cast<char>(style.vAlignment));
        key.append(style.fontName);
        // Ends the font name, so that name "Ab" with text "c" and name "A" with text "bc" get
        // different keys.
        key.push_back('\0');
        key.append(text);
    }
    const Entry* find(const std::string& key) const {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    void add(const std::string& key, Texture2D* texture, const TextMetrics& metrics) {
        // Counts four bytes per pixel: a 256 by 64 texture costs 65536 bytes, to which the key's
        // length is added below.
        const size_t bytes =
            texture ? static_cast<size_t>(texture->getPixelsWide()) * texture->getPixelsHigh() * 4 : 0;
        // Tested before anything is evicted, so a picture that could never fit does not empty the
        // cache. At the default budget of 4194304 bytes, a 1024 by 1024 texture fills it exactly
        // and its key takes it over.
        if (bytes + key.size() > m_budget) return;
        // There is no record of use to choose by, so making room drops all entries at once.
        if (m_bytes + bytes + key.size() > m_budget) clear();
        if (texture) texture->retain();
        // The key must be new, as it is after a failed find(): emplace keeps an existing entry,
        // while the retain and the byte count would still be added.
        m_entries.emplace(key, Entry{texture, metrics});
        m_bytes += bytes + key.size();
    }
    void clear() {
        for (auto& entry : m_entries)
            if (entry.second.texture) entry.second.texture->release();
        m_entries.clear();
        m_bytes = 0;
    }
    void setBudget(size_t bytes) {
        m_budget = bytes;
        // Lowering the budget below what is held empties the cache rather than trimming it.
        if (m_bytes > m_budget) clear();
    }
    size_t budget() const { return m_budget; }

private:
    std::unordered_map<std::string, Entry> m_entries;
    size_t m_bytes = 0;
    size_t m_budget = LabelTTF::kDefaultSharedPictureBudget;
};

}  // namespace

void LabelTTF::setSharedPictureBudget(size_t bytes) {
    SharedPictures::instance().setBudget(bytes);
}

LabelTTF* LabelTTF::create() {
    return create("", "", 12);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment) {
    return create(text, fontName, fontSize, dimensions, hAlignment, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    LabelTTF* label = new LabelTTF();
    if (!label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

LabelTTF::LabelTTF() = default;
LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    // Opens the font only to learn whether one is usable. Failing here leaves the label's text and
    // style fields untouched.
    if (!FontCache::instance().font(fontName, fontSize)) return false;  // logged by the cache
    m_string = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Until this is set, the setters only store their values; from here on, a changed value
    // redraws the label. It is set once all fields are in place, so the first refresh() sees the
    // complete style.
    m_initialised = true;
    refresh();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (m_initialised && text == m_string) return;
    m_string = text;
    if (m_initialised) refresh();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    if (m_initialised) refresh();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == m_fontSize) return;
    m_fontSize = fontSize;
    if (m_initialised) refresh();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    if (m_initialised) refresh();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    if (m_initialised) refresh();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    if (m_initialised) refresh();
}

void LabelTTF::updateTexture(const std::string& shown) {
    TextStyle style;
    style.fontName = m_fontName;
    style.fontSize = m_fontSize;
    style.dimensions = m_dimensions;
    style.hAlignment = m_hAlignment;
    style.vAlignment = m_vAlignment;
    SharedPictures& shared = SharedPictures::instance();
    // Every change of a label asks for its picture: the key's memory is kept from one to the next
    // (nodes are main thread only; never destroyed, as labels may outlive static destruction).
    static std::string& key = *new std::string();
    // An empty key means "do not keep the picture" further down. With a zero budget it stays
    // empty, while keyOf() always writes at least the numbers, so even empty text has a non-empty
    // key.
    key.clear();
    if (shared.budget() > 0) {
        SharedPictures::keyOf(shown, style, key);
        if (const SharedPictures::Entry* entry = shared.find(key)) {
            showPicture(entry->texture, entry->metrics);
            return;
        }
    }
    TextMetrics metrics;
    SDL_Surface* surface = TextRenderer::render(shown, style, &metrics);
    Texture2D* texture = nullptr;
    if (surface) {
        // A new texture for a new picture: another sprite may be showing the old one.
        texture = new Texture2D();
        if (!texture->initWithSurface(surface)) {
            texture->release();
            texture = nullptr;
        }
    }
    // Stored before it is shown, so later labels with the same key skip the rendering. A null
    // texture is stored too, with its metrics.
    if (!key.empty()) shared.add(key, texture, metrics);
    showPicture(texture, metrics);
    // Gives up the reference from new. It comes last because add() and showPicture() still need
    // the texture alive.
    if (texture) texture->release();
}

void LabelTTF::showPicture(Texture2D* texture, const TextMetrics& metrics) {
    m_lineCount = metrics.lineCount;
    m_lineHeight = metrics.lineHeight;
    setTexture(texture);
    // The rectangle comes from the measured block, not from the texture, so a label without a
    // picture still gets its size.
    setTextureRect(Rect(0, 0, metrics.blockSize.width, metrics.blockSize.height));
}

}  // namespace engine
