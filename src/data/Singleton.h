#pragma once

// One lazily created instance per class T, reached through getInstance().
// T also derives from juce::DeletedAtShutdown, so the instance is deleted at
// shutdown in reverse order of creation. Message thread only: no lock.
template <class T>
class Singleton
{
public:
    static T* getInstance()
    {
        if (instance == nullptr)
            instance = new T();   // owned by juce::DeletedAtShutdown

        return instance;
    }

    // The instance if it exists, for code that must not bring it back to
    // life, such as a destructor that runs during shutdown.
    static T* getInstanceWithoutCreating() { return instance; }

    virtual ~Singleton()
    {
        // A deleted instance must never be handed out again.
        if (instance != nullptr && static_cast<Singleton*>(instance) == this)
            instance = nullptr;
    }

protected:
    Singleton() = default;

private:
    static inline T* instance = nullptr;
};
