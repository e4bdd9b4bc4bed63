#include "worker.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace coppervent {

void RunWhileEventsGoOn(const std::function<void()>& job) {
  std::exception_ptr failure;
  const std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      job();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  thread->start();
  loop.exec();
  // The loop also ends when the application quits: the job is waited for all the same.
  thread->wait();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace coppervent
