#pragma once

namespace Tamrin {

class IIniting;
class IUpdating;
class IFixedUpdating;
class IDisposing;

// Marker of every system interface. The four below derive from it virtually, so a system that
// implements several of them is still one IGameSystem.
//
// Each interface answers for itself through its own As... function: a state sorts its systems
// into the four arrays at every scene load, and a virtual call there costs a few instructions
// where a cross-cast searches the class's whole base graph comparing type names.
class IGameSystem {
public:
    virtual ~IGameSystem() = default;
    virtual IIniting* AsIniting() { return nullptr; }
    virtual IUpdating* AsUpdating() { return nullptr; }
    virtual IFixedUpdating* AsFixedUpdating() { return nullptr; }
    virtual IDisposing* AsDisposing() { return nullptr; }
};

class IIniting : public virtual IGameSystem {
public:
    virtual void OnInit() = 0;  // when the system's state is activated, under the init rule
    IIniting* AsIniting() final { return this; }
};

class IUpdating : public virtual IGameSystem {
public:
    virtual void OnUpdate() = 0;  // each frame while its state runs, once armed
    IUpdating* AsUpdating() final { return this; }
};

class IFixedUpdating : public virtual IGameSystem {
public:
    virtual void OnFixedUpdate() = 0;  // each physics step while its state runs, once armed
    IFixedUpdating* AsFixedUpdating() final { return this; }
};

class IDisposing : public virtual IGameSystem {
public:
    virtual void OnDispose() = 0;  // when a restarting, initialised state is left, and at restart
    IDisposing* AsDisposing() final { return this; }
};

}  // namespace Tamrin
