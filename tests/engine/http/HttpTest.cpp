/*
 * Tests the main-thread queue by itself, then the HTTP client that delivers its answers through
 * it, using a local server in the same process. A request runs apart from the caller; its answer
 * is posted to the shared queue and its callback runs when the test drains that queue, as a frame
 * would. The client and that queue are shared by the whole process, so the fixture shuts the one
 * down and empties the other after each test. A failed request is answered too, with ok false and
 * an empty body.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "engine/http/HttpClient.h"
#include "engine/http/HttpTransfer.h"
#include "support/LocalHttpServer.h"

namespace {

using eng::HttpClient;
using eng::HttpOptions;
using eng::HttpResponse;
using eng::MainThreadQueue;
using eng_test::LocalHttpServer;
using namespace std::chrono_literals;

// --- main-thread queue --------------------------------------------------------------------

class MainThreadQueueTest : public ::testing::Test {
  protected:
    void TearDown() override { queue.clear(); }
    MainThreadQueue queue;
};

TEST_F(MainThreadQueueTest, DrainRunsInPostingOrder) {
    std::vector<int> ran;
    for (int i = 0; i < 3; ++i) queue.post([&ran, i] { ran.push_back(i); });
    queue.post({});
    EXPECT_EQ(queue.pending(), 3u) << "an empty function is not queued";
    EXPECT_TRUE(ran.empty());
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    int runs = 0;
    // Named and captured by reference so that it can post itself again. A copy is still queued
    // when the test returns and refers to locals that are gone by then, so TearDown has to clear
    // the queue without running it.
    std::function<void()> again = [&] {
        ++runs;
        queue.post(again);
    };
    queue.post(again);
    queue.drain();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(runs, 2);
}

TEST_F(MainThreadQueueTest, ClearDropsWithoutRunning) {
    bool ran = false;
    queue.post([&] { ran = true; });
    queue.clear();
    // Draining after the clear shows that the work was dropped, not merely postponed.
    queue.drain();
    EXPECT_FALSE(ran);
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(MainThreadQueueTest, PostsFromManyThreadsAllRunOnce) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<int> counts(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The counts need no lock: the posting threads only queue the increments, which run
            // later in drain() on the test's own thread.
            for (int i = 0; i < kEach; ++i)
                queue.post([&counts, t] { ++counts[static_cast<std::size_t>(t)]; });
        });
    // Draining before every thread has joined could miss late posts. After it, all 4 * 500 = 2000
    // functions are queued, and each count must come to 500.
    for (auto& thread : threads) thread.join();
    queue.drain();
    EXPECT_EQ(counts, std::vector<int>(kThreads, kEach));
}

// --- HTTP client --------------------------------------------------------------------------

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override { MainThreadQueue::shared().clear(); }
    void TearDown() override {
        // Shutdown comes first because it posts failure answers for requests it cuts off. Clearing
        // the queue before it would leave those for the next test.
        HttpClient::shared().shutdown();
        MainThreadQueue::shared().clear();
    }

    // Starts a GET whose answer lands in the returned slot once drained.
    std::shared_ptr<std::optional<HttpResponse>> fetch(const std::string& url,
                                                       HttpOptions options = quick()) {
        // The callback shares ownership of the slot, so an answer that comes after the test gave
        // up still has somewhere to go. An empty slot means no answer yet, while a failed request
        // fills it with ok false.
        auto slot = std::make_shared<std::optional<HttpResponse>>();
        HttpClient::shared().get(url, options, [slot](const HttpResponse& r) { *slot = r; });
        return slot;
    }

    // Drains the main-thread queue, as frames would, until every slot is answered.
    static bool drainUntilAnswered(const std::vector<std::shared_ptr<std::optional<HttpResponse>>>& slots) {
        // The limit of 20 s lies well above the 5 s in quick(), so a request that times out is
        // still seen as answered and only a lost answer ends the wait with false.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            MainThreadQueue::shared().drain();
            bool all = true;
            for (const auto& slot : slots) all = all && slot->has_value();
            if (all) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    // If no answer comes, the test is marked as failed and goes on with a default response instead
    // of reading an empty slot.
    HttpResponse fetchNow(const std::string& url, HttpOptions options = quick()) {
        auto slot = fetch(url, options);
        EXPECT_TRUE(drainUntilAnswered({slot})) << url;
        return slot->value_or(HttpResponse{});
    }

    static HttpOptions quick() { return HttpOptions{64 * 1024, 2000, 5000}; }
    static std::string text(const HttpResponse& r) { return std::string(r.body.begin(), r.body.end()); }

    LocalHttpServer server;
};

TEST_F(HttpClientTest, SuccessfulGetDeliversTheBody) {
    server.serve("/LinkGame.txt", 200, "https://example.org/more-games");
    // The server counts by path alone: the query is sent, but the request is still found under
    // "/LinkGame.txt".
    const HttpResponse r = fetchNow(server.baseUrl() + "/LinkGame.txt?run=1");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(text(r), "https://example.org/more-games");
    EXPECT_EQ(server.requestCount("/LinkGame.txt"), 1);
}

TEST_F(HttpClientTest, BodiesUpToTheCap) {
    const std::string exact(1000, 'a');
    server.serve("/exact", 200, exact);
    server.serveStreamed("/streamed-exact", 200, exact);
    server.serve("/over", 200, exact + "b");
    server.serveStreamed("/streamed-over", 200, std::string(300 * 1024, 'c'));
    server.serve("/empty", 200, "");
    // The cap is inclusive: 1000 bytes pass and 1001 fail. The streamed bodies put the same limit
    // to an answer sent another way, and a body over it is dropped whole, so the expected size is
    // 0 and not 1000.
    const HttpOptions cap1000{1000, 2000, 5000};
    struct Case {
        const char* path;
        bool ok;
        std::size_t bodySize;
    };
    const Case cases[] = {{"/exact", true, 1000},
                          {"/streamed-exact", true, 1000},
                          {"/over", false, 0},
                          {"/streamed-over", false, 0},
                          {"/empty", true, 0}};
    for (const auto& c : cases) {
        const HttpResponse r = fetchNow(server.baseUrl() + c.path, cap1000);
        EXPECT_EQ(r.ok, c.ok) << c.path;
        EXPECT_EQ(r.body.size(), c.bodySize) << c.path;
    }
}

TEST_F(HttpClientTest, FailuresGiveNotOkAndNoBody) {
    server.serve("/broken", 500, "server error page");
    server.serve("/Image_Game.jpg", 404, "not here");
    std::string unreachable;
    {
        LocalHttpServer gone;
        unreachable = gone.baseUrl() + "/x";  // nothing listens there once it is destroyed
    }
    struct Case {
        std::string url;
        long status;
    };
    // Status 0 stands for no HTTP answer at all: nothing listening, a scheme other than http or
    // https, or an address that is malformed, empty or far too long. A real error status is passed
    // on, but its body is not, as the 500 page shows.
    const Case cases[] = {
        {server.baseUrl() + "/Image_Game.jpg", 404},
        {server.baseUrl() + "/broken", 500},
        {server.baseUrl() + "/never-served", 404},
        {unreachable, 0},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/x", 0},
        {"file:///etc/hostname", 0},
        {"not a url", 0},
        {"", 0},
        {"http://127.0.0.1:" + std::to_string(server.port()) + "/" + std::string(20000, 'x'), 0},
    };
    for (const auto& c : cases) {
        const HttpResponse r = fetchNow(c.url);
        EXPECT_FALSE(r.ok) << c.url.substr(0, 60);
        EXPECT_EQ(r.status, c.status) << c.url.substr(0, 60);
        EXPECT_TRUE(r.body.empty()) << c.url.substr(0, 60);
    }
}

TEST_F(HttpClientTest, FollowsAtMostThreeRedirects) {
    server.serve("/final", 200, "arrived");
    server.serveRedirect("/r1", "/final");
    server.serveRedirect("/r2", "/r1", 301);
    server.serveRedirect("/r3", "/r2");
    server.serveRedirect("/r4", "/r3");
    server.serveRedirect("/to-ftp", "ftp://127.0.0.1/file");
    // From /r3 the way is /r2, /r1, /final, which is three redirects and just allowed. Starting at
    // /r4 makes four, so that request fails although its target exists.
    const HttpResponse three = fetchNow(server.baseUrl() + "/r3");
    EXPECT_TRUE(three.ok);
    EXPECT_EQ(text(three), "arrived");
    EXPECT_FALSE(fetchNow(server.baseUrl() + "/r4").ok);
    EXPECT_FALSE(fetchNow(server.baseUrl() + "/to-ftp").ok) << "redirects stay on http and https";
}

// This machine's first IPv4 address off the loopback interface, or empty.
std::string ownNetworkAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return {};
    std::string found;
    for (const ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
        // An interface may have no address at all, so the null check has to come before the family
        // is read.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || (a->ifa_flags & IFF_LOOPBACK) ||
            !(a->ifa_flags & IFF_UP))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) found = text;
    }
    // The address was copied into a string above, so the list can be freed before returning.
    freeifaddrs(list);
    return found;
}

TEST(HttpLoopback, OnlyThisMachinesAddressesCount) {
    for (const char* ip : {"127.0.0.1", "127.8.9.10", "::1", "::ffff:127.0.0.1"})
        EXPECT_TRUE(eng::isLoopbackAddress(ip)) << ip;
    for (const char* ip : {"", "10.0.0.1", "192.0.2.7", "::2", "128.0.0.1", "::ffff:10.0.0.1", "1.127.0.0"})
        EXPECT_FALSE(eng::isLoopbackAddress(ip)) << ip;
}

TEST_F(HttpClientTest, PlainHttpNeverLeavesThisMachineNotEvenByARedirect) {
    const std::string ip = ownNetworkAddress();
    if (ip.empty()) GTEST_SKIP() << "this machine has no network address besides loopback";
    // Listening on every address means the server could answer on the network address as well, so
    // a failure below comes from the client's refusal and not from a closed port.
    LocalHttpServer everywhere(LocalHttpServer::Listen::EveryAddress);
    const std::string offLoopback = "http://" + ip + ":" + std::to_string(everywhere.port());
    everywhere.serve("/final", 200, "arrived");
    everywhere.serveRedirect("/away", offLoopback + "/final");
    everywhere.serveRedirect("/home", everywhere.baseUrl() + "/final");

    EXPECT_TRUE(fetchNow(everywhere.baseUrl() + "/final").ok);
    EXPECT_TRUE(fetchNow(everywhere.baseUrl() + "/home").ok) << "a redirect on this machine is followed";
    EXPECT_FALSE(fetchNow(offLoopback + "/final").ok);
    const HttpResponse away = fetchNow(everywhere.baseUrl() + "/away");
    EXPECT_FALSE(away.ok);
    EXPECT_TRUE(away.body.empty());
    // The two requests are the direct one and the one redirected from /home. The direct
    // off-loopback request and the redirect from /away must add none.
    EXPECT_EQ(everywhere.requestCount("/final"), 2) << "no plain request went out to " << ip;
}

TEST_F(HttpClientTest, AnswersArriveOnlyThroughDrain) {
    server.serve("/checkUpdateGame.txt", 200, "0");
    bool called = false;
    HttpClient::shared().get(server.baseUrl() + "/checkUpdateGame.txt", quick(),
                             [&](const HttpResponse&) { called = true; });
    EXPECT_FALSE(called) << "never inside get()";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Waits without draining, so that the finished request can be seen with its answer still
    // queued. The answer has to be posted by the time inFlight() falls to 0, or the count of 1
    // below would not hold.
    while (HttpClient::shared().inFlight() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    EXPECT_EQ(MainThreadQueue::shared().pending(), 1u);
    EXPECT_FALSE(called) << "finished, but not yet drained";
    MainThreadQueue::shared().drain();
    EXPECT_TRUE(called);
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllAnswered) {
    server.serve("/a", 200, "A");
    server.serve("/b", 404, "");
    std::vector<std::shared_ptr<std::optional<HttpResponse>>> slots;
    // Even numbers ask for /a and odd ones for /b, which makes six of each. The 404 answers fill
    // their slots too, so the wait ends although half the requests fail.
    for (int i = 0; i < 12; ++i) slots.push_back(fetch(server.baseUrl() + (i % 2 ? "/b" : "/a")));
    ASSERT_TRUE(drainUntilAnswered(slots));
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ((*slots[i])->ok, i % 2 == 0) << i;
    EXPECT_EQ(server.requestCount("/a"), 6);
    EXPECT_EQ(server.requestCount("/b"), 6);
    EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
}

TEST_F(HttpClientTest, TotalTimeOutGivesUp) {
    server.serve("/slow", 200, "late");
    server.setDelayMs(3000);
    // The total limit of 200 ms runs out long before the server's 3000 ms delay ends.
    const HttpResponse r = fetchNow(server.baseUrl() + "/slow", HttpOptions{1024, 1000, 200});
    EXPECT_FALSE(r.ok);
}

TEST_F(HttpClientTest, ShutdownCutsOffPendingRequestsAndGetRestarts) {
    server.serve("/EnableDownload.txt", 200, "1");
    server.setDelayMs(10000);
    // The server waits 10 s and the request may take 20 s, so neither an answer nor a time-out
    // should end it before the shutdown does.
    auto cut = fetch(server.baseUrl() + "/EnableDownload.txt", HttpOptions{1024, 2000, 20000});
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Waits until the server has seen the request, so that shutdown meets one truly under way and
    // not one still unsent.
    while (server.requestCount("/EnableDownload.txt") == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(2ms);
    HttpClient::shared().shutdown();
    // A second call finds nothing running and must change nothing: the cut request is still
    // answered once drained.
    HttpClient::shared().shutdown();
    EXPECT_EQ(HttpClient::shared().inFlight(), 0u);
    EXPECT_FALSE(cut->has_value()) << "the failure answer also waits for a drain";
    MainThreadQueue::shared().drain();
    // Stops the test here if no answer came, because the next line reads the slot's content.
    ASSERT_TRUE(cut->has_value());
    EXPECT_FALSE((*cut)->ok);

    server.setDelayMs(0);
    // No restart call is needed: the next get() after a shutdown brings the client back into use.
    const HttpResponse again = fetchNow(server.baseUrl() + "/EnableDownload.txt");
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(text(again), "1");
}

}  // namespace
