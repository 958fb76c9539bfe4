#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/list/FailingAllocation.h"
#include "tests/app/list/OddTree.h"
#include "tests/app/list/ReportRun.h"

namespace {

// Notes how many allocations had been made when the first byte came.
class FirstOutputMark : public std::stringbuf {
public:
    std::size_t Mark() const { return m_nMark; }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        Note();
        return std::stringbuf::xsputn(s, n);
    }
    int_type overflow(int_type ch) override {
        Note();
        return std::stringbuf::overflow(ch);
    }

private:
    void Note() {
        if (m_nMark == 0)
            m_nMark = AllocationCount();
    }
    std::size_t m_nMark = 0;
};

// On the walk's thread alone a search makes the same allocations in the same
// order each run, so each failure lands where it was placed. With workers it
// does not, and some of their allocations may fail harmlessly (what the walk
// hands back to be freed is then freed by the walk); a failure of a worker's
// listing is followed to the walk by the engine's own tests.
TEST(OutOfMemory, MemoryRunningOutInTheSearchIsOneLineExitOneAndNoList) {
    const COddTree tree;
    std::vector<std::string> args = {"--format", "tsv", "--jobs", "1"};
    const std::vector<std::string> drives = tree.Drives();
    args.insert(args.end(), drives.begin(), drives.end());

    // How many allocations a whole search makes, up to the list's first byte;
    // the first tenth or so are the report's own, before the search.
    FirstOutputMark mark;
    std::ostream marked(&mark);
    std::ostringstream err;
    const std::size_t nStart = AllocationCount();
    ASSERT_EQ(RunListReport(args, {marked, err, false, false}), 0) << err.str();
    const std::size_t nSearch = mark.Mark() - nStart;
    ASSERT_GT(nSearch, 100u) << "a search large enough to fail in many places";

    for (const double at : {0.2, 0.4, 0.6, 0.8, 0.95}) {
        const auto n = static_cast<std::size_t>(at * static_cast<double>(nSearch));
        std::ostringstream out;
        std::ostringstream failure;
        int status = 0;
        bool bFailed = false;
        {
            const CFailingAllocation failing(n);
            status = RunListReport(args, {out, failure, false, false});
            bFailed = failing.Failed();
        }
        EXPECT_TRUE(bFailed) << "allocation " << n << " of " << nSearch;
        EXPECT_EQ(status, 1) << "allocation " << n;
        EXPECT_EQ(out.str(), "") << "allocation " << n;
        EXPECT_EQ(failure.str(),
                  "veltrane-list: Scan terminated early: Insufficient memory to perform "
                  "operation.\n")
            << "allocation " << n;
    }
}

}  // namespace
