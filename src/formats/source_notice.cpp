#include "formats/source_notice.h"

namespace tolvek {

std::string CutToCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation
        if (characters++ == maxCharacters)
            return std::string(text.substr(0, i)).append("\xE2\x80\xA6");
    }
    return std::string(text);
}

std::string NoticeQuote(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return CutToCharacters(text, kNoticeQuoteCharacters);
}

bool NoticeLosesText(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::DslBodyWithoutHeadword:
        case NoticeKind::DslHeadwordWithoutBody:
        case NoticeKind::DslNothingToFind:
        case NoticeKind::DslCommentNotClosed:
        case NoticeKind::XdxfArticleWithoutKey:
        case NoticeKind::BglEntryCutShort:
            return true;
        default:
            return false;
    }
}

std::string_view NoticeKindId(NoticeKind kind) {
    switch (kind) {
        case NoticeKind::DslBodyWithoutHeadword:
            return "dsl-body-without-headword";
        case NoticeKind::DslHeadwordWithoutBody:
            return "dsl-headword-without-body";
        case NoticeKind::DslNothingToFind:
            return "dsl-nothing-to-find";
        case NoticeKind::DslCommentNotClosed:
            return "dsl-comment-not-closed";
        case NoticeKind::DslBlankLineInCard:
            return "dsl-blank-line-in-card";
        case NoticeKind::DslIncludeMissing:
            return "dsl-include-missing";
        case NoticeKind::DslIncludeRecursive:
            return "dsl-include-recursive";
        case NoticeKind::DslIncludeRepeated:
            return "dsl-include-repeated";
        case NoticeKind::DslUnknownCodePage:
            return "dsl-unknown-code-page";
        case NoticeKind::DslUnknownLanguage:
            return "dsl-unknown-language";
        case NoticeKind::DslUnknownDirective:
            return "dsl-unknown-directive";
        case NoticeKind::DslTagNotClosed:
            return "dsl-tag-not-closed";
        case NoticeKind::DslCloseWithoutOpen:
            return "dsl-close-without-open";
        case NoticeKind::DslUnknownTag:
            return "dsl-unknown-tag";
        case NoticeKind::DslUnknownColour:
            return "dsl-unknown-colour";
        case NoticeKind::DslTagOutOfPlace:
            return "dsl-tag-out-of-place";
        case NoticeKind::DslTagRepeated:
            return "dsl-tag-repeated";
        case NoticeKind::DslMalformedTag:
            return "dsl-malformed-tag";
        case NoticeKind::DslBadTagAttribute:
            return "dsl-bad-tag-attribute";
        case NoticeKind::DslUnknownTagLanguage:
            return "dsl-unknown-tag-language";
        case NoticeKind::DslOptionalNotClosed:
            return "dsl-optional-not-closed";
        case NoticeKind::DslUnsortedNotClosed:
            return "dsl-unsorted-not-closed";
        case NoticeKind::DslOptionalNotOpened:
            return "dsl-optional-not-opened";
        case NoticeKind::DslUnsortedNotOpened:
            return "dsl-unsorted-not-opened";
        case NoticeKind::DslOptionalReopened:
            return "dsl-optional-reopened";
        case NoticeKind::DslUnsortedReopened:
            return "dsl-unsorted-reopened";
        case NoticeKind::DslOnlyOptional:
            return "dsl-only-optional";
        case NoticeKind::DslTagInHeadword:
            return "dsl-tag-in-headword";
        case NoticeKind::DslEmptyUnsorted:
            return "dsl-empty-unsorted";
        case NoticeKind::DslHeadwordTooLong:
            return "dsl-headword-too-long";
        case NoticeKind::DslHeadwordTwiceInCard:
            return "dsl-headword-repeated-in-card";
        case NoticeKind::DslHeadwordRepeated:
            return "dsl-headword-repeated";
        case NoticeKind::DslBackslashAtLineEnd:
            return "dsl-backslash-at-line-end";
        case NoticeKind::DslCommentNotOpened:
            return "dsl-comment-not-opened";
        case NoticeKind::DslWordTooLong:
            return "dsl-word-too-long";
        case NoticeKind::DslHashInLine:
            return "dsl-hash-in-line";
        case NoticeKind::DslDirectiveNotAtStart:
            return "dsl-directive-not-at-start";
        case NoticeKind::DslAtMisplaced:
            return "dsl-at-misplaced";
        case NoticeKind::DslSubcardEmpty:
            return "dsl-subcard-empty";
        case NoticeKind::DslSubcardNotClosed:
            return "dsl-subcard-not-closed";
        case NoticeKind::DslSubheadingEmpty:
            return "dsl-subheading-empty";
        case NoticeKind::DslTildeWithoutText:
            return "dsl-tilde-without-headword";
        case NoticeKind::DslDirectiveMissing:
            return "dsl-directive-missing";
        case NoticeKind::DslNameTooLong:
            return "dsl-name-too-long";
        case NoticeKind::DslDirectiveValueEmpty:
            return "dsl-directive-value-empty";
        case NoticeKind::DslValueNotQuoted:
            return "dsl-directive-value-unquoted";
        case NoticeKind::DslDirectiveEmpty:
            return "dsl-directive-empty";
        case NoticeKind::DslDirectiveMalformed:
            return "dsl-directive-malformed";
        case NoticeKind::DslDirectiveRepeated:
            return "dsl-directive-repeated";
        case NoticeKind::BadBytes:
            return "bad-bytes";
        case NoticeKind::DslSuspendedReference:
            return "dsl-suspended-reference";
        case NoticeKind::XdxfArticleWithoutKey:
            return "xdxf-article-without-key";
        case NoticeKind::TabLineWithoutTab:
            return "tab-line-without-tab";
        case NoticeKind::MdxLinkToNoKey:
            return "mdx-link-to-no-key";
        case NoticeKind::MdxLinksInACircle:
            return "mdx-links-in-a-circle";
        case NoticeKind::BglEntryCutShort:
            return "bgl-entry-cut-short";
        case NoticeKind::DictzipChunkOverlong:
            return "dictzip-chunk-overlong";
        case NoticeKind::NoEntries:
            return "no-entries";
        case NoticeKind::MoreOfKind:
            return "more-of-kind";
    }
    return "unknown";
}

}  // namespace tolvek
