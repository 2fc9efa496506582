/*
 * Checks that a line logged by one thread while another holds standard error quiet comes out
 * afterwards, without the noise. A scoped object redirects the process's error descriptor to a
 * temporary file, and the test reads that file once the quiet section and the writing thread are
 * both done.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "support/TempDir.h"

namespace {

// Points the process's standard error at a file for the test's length.
class CapturedStandardError {
  public:
    explicit CapturedStandardError(const std::filesystem::path& file) : path_(file) {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        std::FILE* f = std::fopen(file.c_str(), "w");
        ::dup2(::fileno(f), STDERR_FILENO);
        // Closes just the extra descriptor; STDERR_FILENO still refers to the open file after
        // dup2.
        std::fclose(f);
    }
    ~CapturedStandardError() { restore(); }
    std::string text() {
        restore();
        std::ifstream in(path_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    void restore() {
        // -1 marks the redirect as already undone, so the destructor does nothing after text().
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    std::filesystem::path path_;
    int saved_ = -1;
};

}  // namespace

TEST(Log, ALineWrittenWhileStandardErrorIsQuietWaitsAndIsNotLost) {
    eng_test::TempDir dir;
    CapturedStandardError captured(dir.path() / "stderr.txt");
    std::thread other;
    eng::log::withStandardErrorQuiet([&] {
        std::fputs("library noise\n", stderr);
        other =
            std::thread([] { eng::log::write(eng::log::Level::Error, "save", "Progress cannot be saved"); });
        // The other thread's line is held back while the noise is kept off standard error.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    // The join has to precede text(), which ends the redirect: a line written later would miss the
    // file.
    other.join();
    const std::string text = captured.text();
    EXPECT_EQ(text.find("library noise"), std::string::npos);
    EXPECT_NE(text.find("E/save: Progress cannot be saved"), std::string::npos) << text;
}
