#include "testing/HeldBack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace {

// Keeps a processor busy until told to stop, bound to processor `cpu`.
void spinOn(int cpu, const std::atomic<bool> &stop, std::atomic<qint64> *tid)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    if (tid)
        *tid = qint64(::gettid());
    while (!stop.load(std::memory_order_relaxed)) {
    }
}

TEST(HeldBack, CountsTheTimeAThreadWaitedForAProcessorNotTheTimeItSlept)
{
    if (!QFile::exists(QStringLiteral("/proc/self/schedstat")))
        GTEST_SKIP() << "the system keeps no run-queue figures";
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    int cpu = 0;
    while (!CPU_ISSET(cpu, &mine))
        ++cpu;

    // A thread that sleeps is not held back.
    {
        HeldBack sleeping({HeldBack::thisThread()});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_LT(sleeping.ms(), 100);
    }
    // Two threads that spin on one processor for 600 ms each wait for it about half
    // the time; on a busy machine longer, never less.
    std::atomic<bool> stop = false;
    std::atomic<qint64> firstTid = 0;
    std::atomic<qint64> secondTid = 0;
    std::thread first(spinOn, cpu, std::cref(stop), &firstTid);
    std::thread second(spinOn, cpu, std::cref(stop), &secondTid);
    while (firstTid == 0 || secondTid == 0)
        std::this_thread::yield();
    const qint64 pid = ::getpid();
    HeldBack spinning({{pid, firstTid}, {pid, secondTid}});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    const qint64 held = spinning.ms();
    stop = true;
    first.join();
    second.join();
    EXPECT_GE(held, 600 - 200);
}

} // namespace
