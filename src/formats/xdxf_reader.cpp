#include "formats/xdxf_reader.h"

#include "formats/format_texts.h"

#include "formats/markup_entities.h"
#include "formats/xml_tokenizer.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

std::string Trimmed(std::string_view text) {
    return std::string(WithoutXmlSpaceAround(text));
}

}  // namespace

class XdxfReader::Impl {
  public:
    explicit Impl(MarkupByteSource& bytes) : tokens_(bytes) {}

    Step Next(XdxfEntry& entry, XdxfProblem& problem);
    const XdxfInfo& ReadInfo();

  private:
    struct Item {
        bool isProblem = false;
        XdxfEntry entry;
        XdxfProblem problem;
    };

    bool Token();  // handles the next token; false at the end or after a fatal problem
    void Fatal(std::string text);
    void Problem(std::string text, long long line, std::uint64_t offset);
    void Start(const XmlToken& token);
    void End(const XmlToken& token);
    void Text(const XmlToken& token);
    void EndArticle();

    XmlTokenizer tokens_;
    bool stopped_ = false;
    XdxfInfo info_;
    std::deque<Item> items_;
    bool rootClosed_ = false;
    bool logicalDefault_ = false;

    std::string* metaTarget_ = nullptr;
    std::size_t metaDepth_ = 0;
    std::string author_;

    bool inArticle_ = false;
    std::size_t articleDepth_ = 0;
    long long articleLine_ = 0;
    std::uint64_t articleOffset_ = 0;
    XdxfArticleWriter article_;
};

void XdxfReader::Impl::Problem(std::string text, long long line, std::uint64_t offset) {
    Item item;
    item.isProblem = true;
    item.problem = {false, line, offset, std::move(text)};
    items_.push_back(std::move(item));
}

void XdxfReader::Impl::Fatal(std::string text) {
    Item item;
    item.isProblem = true;
    item.problem = {true, tokens_.Line(), tokens_.Offset(), std::move(text)};
    items_.push_back(std::move(item));
    stopped_ = true;
}

bool XdxfReader::Impl::Token() {
    if (stopped_) return false;
    XmlToken token;
    switch (tokens_.Next(token)) {
        case XmlTokenizer::Step::End:
            if (!tokens_.SawRoot()) Fatal(formattext::kXdxfNoRoot);
            stopped_ = true;
            return false;
        case XmlTokenizer::Step::Malformed:
            Fatal(tokens_.Problem());
            return false;
        case XmlTokenizer::Step::Token:
            break;
    }
    switch (token.kind) {
        case XmlToken::Kind::Text:
        case XmlToken::Kind::CData:
            Text(token);
            break;
        case XmlToken::Kind::Start:
            if (token.depth == 1 && token.tag->name != "xdxf") {
                Fatal(formattext::XdxfOtherRoot(token.tag->name));
                return false;
            }
            Start(token);
            break;
        case XmlToken::Kind::End:
            End(token);
            break;
    }
    return true;
}

void XdxfReader::Impl::Start(const XmlToken& token) {
    const MarkupTag& tag = *token.tag;
    const std::string& name = tag.name;
    const std::size_t depth = token.depth;
    if (depth == 1) {
        if (const std::string* v = tag.Attribute("lang_from")) info_.langFrom = *v;
        if (const std::string* v = tag.Attribute("lang_to")) info_.langTo = *v;
        const std::string* format = tag.Attribute("format");
        logicalDefault_ = format && *format == "logical";
        return;
    }
    if (inArticle_) {
        article_.Start(tag, depth - articleDepth_, token.line);
        return;
    }
    if (name == "ar") {
        inArticle_ = true;
        articleDepth_ = depth;
        articleLine_ = token.line;
        articleOffset_ = token.offset;
        const std::string* f = tag.Attribute("f");
        article_.Begin(f ? *f == "l" : logicalDefault_);
        return;
    }
    if (metaTarget_) {
        if (name == "br") metaTarget_->push_back('\n');
        return;
    }
    if (name == "full_title" || name == "full_name")
        metaTarget_ = &info_.fullName;
    else if (name == "title")
        metaTarget_ = &info_.title;
    else if (name == "description")
        metaTarget_ = &info_.description;
    else if (name == "author" || name == "publisher")
        metaTarget_ = &author_;
    if (metaTarget_) {
        metaTarget_->clear();
        metaDepth_ = depth;
    }
}

void XdxfReader::Impl::End(const XmlToken& token) {
    const std::size_t depth = token.depth;
    if (depth == 1) {
        rootClosed_ = true;
        return;
    }
    if (inArticle_) {
        if (depth == articleDepth_)
            EndArticle();
        else
            article_.End(token.tag->name, depth - articleDepth_);
        return;
    }
    if (metaTarget_ && depth == metaDepth_) {
        *metaTarget_ = Trimmed(*metaTarget_);
        if (metaTarget_ == &author_ && !author_.empty())
            info_.authors += (info_.authors.empty() ? "" : ", ") + author_;
        metaTarget_ = nullptr;
    }
}

void XdxfReader::Impl::Text(const XmlToken& token) {
    if (token.depth == 0 || rootClosed_) return;
    const bool cdata = token.kind == XmlToken::Kind::CData;
    if (inArticle_) {
        article_.Text(token.text, cdata);
        return;
    }
    if (!metaTarget_) return;
    if (cdata)
        metaTarget_->append(token.text);
    else
        AppendWithReferencesResolved(token.text, *metaTarget_);
}

void XdxfReader::Impl::EndArticle() {
    inArticle_ = false;
    const std::string definition = article_.Finish();
    if (article_.Keys().empty()) {
        Problem(formattext::kXdxfArticleWithoutKey, articleLine_, articleOffset_);
        return;
    }
    for (const auto& key : article_.Keys()) {
        Item item;
        item.entry = {key.word, definition, key.line};
        items_.push_back(std::move(item));
    }
}

const XdxfInfo& XdxfReader::Impl::ReadInfo() {
    while (!inArticle_ && items_.empty() && Token()) {
    }
    return info_;
}

XdxfReader::Step XdxfReader::Impl::Next(XdxfEntry& entry, XdxfProblem& problem) {
    while (items_.empty()) {
        if (!Token() && items_.empty()) return Step::End;
    }
    Item item = std::move(items_.front());
    items_.pop_front();
    if (item.isProblem) {
        problem = std::move(item.problem);
        return Step::Problem;
    }
    entry = std::move(item.entry);
    return Step::Entry;
}

XdxfReader::XdxfReader(MarkupByteSource& bytes) : impl_(std::make_unique<Impl>(bytes)) {}
XdxfReader::~XdxfReader() = default;

XdxfReader::Step XdxfReader::Next(XdxfEntry& entry, XdxfProblem& problem) {
    return impl_->Next(entry, problem);
}

const XdxfInfo& XdxfReader::ReadInfo() {
    return impl_->ReadInfo();
}

}  // namespace tolvek
