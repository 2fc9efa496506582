#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace eng_test {

/// The names of the files whose writes completed, in order, as the file layer's write-completed
/// hook reports them (on the writer's thread). Listens from start() to stop().
class CompletedWrites {
  public:
    void start();
    void stop();
    std::vector<std::string> names();
    void clear();

  private:
    std::mutex mutex_;
    std::vector<std::string> names_;
};

}  // namespace eng_test
