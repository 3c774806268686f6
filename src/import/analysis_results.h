// What an analysis leaves for the load: the whole-recording time table and
// Marked Events, the data-block offsets and header of a block file, the rate
// and range, and the start page's read-outs. A keeper takes them aside when an
// analysis starts; a file that is refused (the user declines a file that does
// not look plausible, or it holds no valid record) or cannot be analysed gets
// them back as they were, so refusing a file changes nothing the program
// holds. The tables move rather than copy, so keeping them costs nothing.
#pragma once

#include <memory>

#include "import/logger_analysis.h"
#include "import/plausibility.h"

namespace zark {

class AnalysisResultsKeeper {
public:
    AnalysisResultsKeeper();
    ~AnalysisResultsKeeper();
    AnalysisResultsKeeper(const AnalysisResultsKeeper&) = delete;
    AnalysisResultsKeeper& operator=(const AnalysisResultsKeeper&) = delete;

    // The analysed file's results stay; the kept ones are dropped.
    void commit();
    // The kept results (tables, rate, range and, with `read_outs`, the start
    // page's read-outs) replace whatever the analysis wrote. The tables are
    // given back on every outcome but success, the read-outs only when a file
    // is refused: a file that cannot be analysed reports its 0 points there.
    void restore(bool read_outs);

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// Ends an analysis: an outcome other than success gives the kept tables back.
// A successful one with problems asks whether to take the file (No: all that
// was kept comes back and the outcome is `refused`); a file cut short then
// says where it ends.
AnalysisOutcome settle_analysis(UiPort& ui, AnalysisResultsKeeper& keeper, AnalysisOutcome outcome,
                                const FileFindings& found);

}  // namespace zark
