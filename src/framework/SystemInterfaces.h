#pragma once

namespace Tamrin {

// Marker of every system interface. The four below derive from it virtually, so a system that
// implements several of them is still one IGameSystem.
class IGameSystem {
public:
    virtual ~IGameSystem() = default;
};

class IIniting : public virtual IGameSystem {
public:
    virtual void OnInit() = 0;  // when the system's state is activated, under the init rule
};

class IUpdating : public virtual IGameSystem {
public:
    virtual void OnUpdate() = 0;  // each frame while its state runs, once armed
};

class IFixedUpdating : public virtual IGameSystem {
public:
    virtual void OnFixedUpdate() = 0;  // each physics step while its state runs, once armed
};

class IDisposing : public virtual IGameSystem {
public:
    virtual void OnDispose() = 0;  // when a restarting, initialised state is left, and at restart
};

}  // namespace Tamrin
