#pragma once
// One process-wide instance of T, created on first access and never destroyed: the instance is
// constructed and stored before its init() runs, so init() may itself reach other singletons
// (or this one) without building a second copy.

template <class T>
class Singleton {
public:
    /// Never null; the instance lives until the process ends.
    static T* getInstance() {
        static T* instance = nullptr;
        if (!instance) {
            instance = new T();
            instance->init();
        }
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
    virtual ~Singleton() = default;

    /// Runs once after construction; true when the instance is ready.
    virtual bool init() { return true; }

protected:
    Singleton() = default;
};
