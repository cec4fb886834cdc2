// One object of a type for each thread that asks for it: made on the thread's first use, destroyed
// when the thread ends. The batch workers keep their encoders and their warnings so.
//
// A thread_local object with a destructor would say the same, but mingw-w64's runtime (Windows)
// destroys such objects after it has freed their storage, and a worker then crashes as it ends. A
// POSIX thread key (winpthreads on Windows) holds a pointer instead, and its destructor owns it.
#pragma once

#include <pthread.h>

#include <memory>

template <typename T>
T& ThreadOwned() {
  static const pthread_key_t key = [] {
    pthread_key_t made;
    pthread_key_create(&made, [](void* object) { std::unique_ptr<T>(static_cast<T*>(object)); });
    return made;
  }();
  if (void* object = pthread_getspecific(key)) return *static_cast<T*>(object);
  auto object = std::make_unique<T>();
  pthread_setspecific(key, object.get());
  return *object.release();
}
