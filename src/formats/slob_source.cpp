#include "formats/slob_source.h"

#include <algorithm>

#include "formats/html_media.h"
#include "formats/markup_plain.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

bool IsText(std::string_view type) {
    return type.starts_with("text/html") || type.starts_with("text/plain");
}

}  // namespace

SlobSource::SlobSource(std::string utf8Path) : path_(std::move(utf8Path)) {}

SourceDescription SlobSource::Description() const {
    SourceDescription d;
    d.format = SourceFormat::Slob;
    d.encodingFixed = true;
    return d;
}

FoundProperties SlobSource::Properties() const {
    FoundProperties found;
    const auto tag = [&](std::string_view name) {
        const auto it = file_.Tags().find(name);
        return it == file_.Tags().end() ? std::string() : it->second;
    };
    AppendWordOnOneLine(DecodeUtf8(tag("label")), found.fullName);
    for (const char* name : {"source", "uri", "license.name", "license.url", "copyright"}) {
        const std::string value = DecodeUtf8(tag(name));
        if (value.empty()) continue;
        if (!found.about.empty()) found.about.push_back('\n');
        found.about.append(name).append(": ").append(value);
    }
    return found;
}

bool SlobSource::OpenFiles() {
    if (!OpenTracked(file_, path_)) return false;
    progress_->fileSize.store(file_.Identity().size, std::memory_order_relaxed);
    next_ = 0;
    if (!listed_ && !ListEntries()) return false;
    listed_ = true;
    return true;
}

bool SlobSource::CloseFiles() {
    std::string reason;
    if (!file_.Close(reason)) return Fail(SourceFailure::Step::Close, path_, reason);
    return true;
}

bool SlobSource::ListEntries() {
    places_.clear();
    SourceFailure failure;
    for (std::uint32_t k = 0; k < file_.RefCount(); ++k) {
        if (!file_.ReadRef(k, ref_, failure)) return Fail(std::move(failure));
        if (IsText(file_.ContentType(ref_.bin, ref_.item)))
            places_.push_back({ref_.bin, ref_.item, k});
    }
    std::sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) {
        if (a.bin != b.bin) return a.bin < b.bin;
        if (a.item != b.item) return a.item < b.item;
        return a.ref < b.ref;
    });
    places_.shrink_to_fit();
    std::vector<std::uint32_t> bins;
    for (const Place& place : places_)
        if (bins.empty() || bins.back() != place.bin) bins.push_back(place.bin);
    file_.PlanBins(std::move(bins));
    return true;
}

bool SlobSource::ReadEntry() {
    const Place place = places_[next_++];
    progress_->bytesRead.store(
        static_cast<std::int64_t>(static_cast<double>(next_) / static_cast<double>(places_.size()) *
                                  static_cast<double>(file_.Identity().size)),
        std::memory_order_relaxed);
    SourceFailure failure;
    if (!file_.ReadRef(place.ref, ref_, failure)) return Fail(std::move(failure));
    AppendWordOnOneLine(DecodeUtf8(ref_.key), word_);
    if (pass_ == Pass::Words) return true;
    std::string_view text;
    if (!file_.ReadItem(place.bin, place.item, text, failure)) return Fail(std::move(failure));
    std::string decoded;
    if (!IsValidUtf8(text)) {
        AppendDecodedUtf8(text, decoded);
        text = decoded;
    }
    if (file_.ContentType(place.bin, place.item).starts_with("text/html")) {
        std::string withMedia;
        AppendHtmlOnOneLine(HtmlWithMedia(WithoutTrailingLineEnds(text), withMedia), definition_);
    } else {
        AppendPlainTextAsHtml(WithoutTrailingLineEnds(text), definition_);
    }
    return true;
}

}  // namespace tolvek
