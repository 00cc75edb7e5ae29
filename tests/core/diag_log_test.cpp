/*
 * Checks the diagnostic log: setLogFile picks the target, the first logMessage after it starts the
 * file afresh and later ones append. Both tests read the result back from a temporary folder.
 */
#include "core/diag_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

TEST(DiagLog, FirstMessageTruncatesLaterOnesAppendLiterally) {
    TempFolder folder;
    const std::string path = folder.file("DIAG.LOG");
    writeBytes(path, "left over from an earlier run\n");
    setLogFile(path);
    logMessage("FLAC decoder error %d\n", 3);
    EXPECT_EQ(readBytes(path), "FLAC decoder error 3\n");
    logMessage("%s\n", "100% done %d %s");  // a percent sign in an argument stays
    EXPECT_EQ(readBytes(path), "FLAC decoder error 3\n100% done %d %s\n");

    // 21 and 16 are the lengths of the two lines already written; of these 40,000 characters the
    // last 7,232 are dropped.
    logMessage("%s", std::string(40000, 'x').c_str());
    EXPECT_EQ(readBytes(path).size(), 21u + 16u + 32768u);  // cut at 32,768 characters
}

TEST(DiagLog, SilentWhenTheFileCannotBeOpenedAndSafeFromThreads) {
    TempFolder folder;
    setLogFile(folder.file("no-such-folder/DIAG.LOG"));
    logMessage("dropped\n");

    const std::string path = folder.file("DIAG.LOG");
    setLogFile(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                logMessage("thread %d line %d\n", t, i);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 threads times 50 lines give 200 line ends; a lost line would lower the count.
    const std::string text = readBytes(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 200);
}
