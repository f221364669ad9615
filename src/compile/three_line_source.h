#pragma once

#include <memory>
#include <string>

#include "compile/compile_request.h"
#include "compile/entry_prefetcher.h"
#include "compile/source_reader.h"
#include "formats/entry_source.h"

namespace tolvek {

// The three-line source as the run's entry source: the reader, with the words and definitions
// passes read ahead by the prefetcher and the media pass read in place, exactly as the passes'
// own loops over the reader read it.
class ThreeLineSource : public EntrySource {
  public:
    explicit ThreeLineSource(const CompileRequest& request);
    ~ThreeLineSource() override;

    // For what only a three-line source has: the line observer and the trusted UTF-8 lines.
    TSourceReader& Reader() { return reader_; }

    bool Open() override;
    bool Rewind() override { return reader_.Rewind(); }
    void BeginPass(Pass pass, long long maxEntries) override;
    Fetch Next(std::string_view& word, std::string_view& definition) override;
    void EndPass() override;
    void AbandonPass() noexcept override { prefetcher_.reset(); }
    bool AtEnd() override { return reader_.AtEnd(); }
    bool SameFileAsOpened() override { return reader_.SameFileAsOpened(); }
    bool Close() override { return reader_.Close(); }

    bool Failed() const override { return reader_.Failed(); }
    const SourceFailure& Failure() const override;
    std::shared_ptr<const ReadProgress> Progress() const override { return reader_.Progress(); }
    SourceDescription Description() const override;

  private:
    std::string path_;
    SourceEncoding encoding_;
    int codePage_;
    TSourceReader reader_;
    std::unique_ptr<EntryPrefetcher> prefetcher_;
    long long left_ = 0;  // the media pass's
    std::string definition_;
    mutable SourceFailure failure_;
};

}  // namespace tolvek
