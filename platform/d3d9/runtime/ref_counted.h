// Reference counting for the runtime's objects. AddRef and Release return the
// new count; the object is freed when the count reaches 0.
#pragma once

#include "d3d9/d3d9.h"

namespace d3d9 {

class Device;

// An object that only the application holds: freed at count 0.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG references_ = 1;
};

// The device as a counted interface, so that children can hold it without
// seeing the whole Device class.
IDirect3DDevice9& Interface(Device& device);

// An object made by a device. While the application holds it, it holds its
// device, as Direct3D 9 objects do, so a device outlives everything it made.
// The device and state blocks may also bind it (a texture on a stage, the
// stream source): a binding keeps the object alive without counting towards
// the application's references, so an object released while still bound is
// freed when its last binding goes (at the latest when the device goes).
template <class Interface_>
class DeviceChild : public Interface_ {
public:
    explicit DeviceChild(Device& device) : device_(&device) { Interface(device).AddRef(); }
    DeviceChild(const DeviceChild&) = delete;
    DeviceChild& operator=(const DeviceChild&) = delete;

    ULONG AddRef() override {
        if (references_++ == 0) Interface(*device_).AddRef();
        return references_;
    }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            Device* device = device_;
            if (bindings_ == 0) delete this;
            Interface(*device).Release();
        }
        return left;
    }
    HRESULT GetDevice(IDirect3DDevice9** device) override {
        if (device == nullptr) return D3DERR_INVALIDCALL;
        *device = &Interface(*device_);
        (*device)->AddRef();
        return D3D_OK;
    }

    void Bind() { ++bindings_; }
    void Unbind() {
        if (--bindings_ == 0 && references_ == 0) delete this;
    }
    Device& Owner() const { return *device_; }

protected:
    ~DeviceChild() override = default;

private:
    Device* device_;
    ULONG references_ = 1;
    ULONG bindings_ = 0;
};

class Texture;
class VertexBuffer;
// Out of line, so that a binding can be copied and dropped where the bound
// class is only declared (the state headers hold bindings of both).
void BindObject(Texture* object);
void UnbindObject(Texture* object);
void BindObject(VertexBuffer* object);
void UnbindObject(VertexBuffer* object);

// A binding of a texture or vertex buffer in a device's or a state block's
// state: copying binds again, dropping unbinds.
template <class T>
class Binding {
public:
    Binding() = default;
    Binding(T* object) : object_(object) {  // implicit: a slot is assigned like a pointer
        if (object_ != nullptr) BindObject(object_);
    }
    Binding(const Binding& other) : Binding(other.object_) {}
    Binding& operator=(const Binding& other) {
        Binding copy(other);
        T* old = object_;
        object_ = copy.object_;
        copy.object_ = old;
        return *this;
    }
    ~Binding() {
        if (object_ != nullptr) UnbindObject(object_);
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace d3d9
