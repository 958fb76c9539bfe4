#pragma once

#include <cstdint>
#include <string_view>

class CArchive;
class CObject;

// The run-time record of a class: its name, its schema number and how to make
// one. Serializable classes register themselves by name so an archive can
// create them while loading.
struct CRuntimeClass {
    const char* m_lpszClassName;
    std::uint16_t m_wSchema;            // 0xFFFF for classes that cannot be serialized
    CObject* (*m_pfnCreateObject)();    // null for classes without dynamic creation
    const CRuntimeClass* m_pBaseClass;  // null for CObject itself

    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

    // The serializable class registered under this name, or null.
    static const CRuntimeClass* Load(std::string_view className);
};

// Adds a serializable class to the registry that CRuntimeClass::Load searches.
struct CClassRegistration {
    explicit CClassRegistration(const CRuntimeClass* pClass);
};

class CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual void Serialize(CArchive& ar);

    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

constexpr std::uint16_t kNoSchema = 0xFFFF;

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)               \
public:                                           \
    static const CRuntimeClass class##class_name; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, pfnNew)               \
    const CRuntimeClass class_name::class##class_name = {#class_name, schema, pfnNew,     \
                                                         RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                            \
        return RUNTIME_CLASS(class_name);                                                 \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* class_name::CreateObject() {                \
        return new class_name;                           \
    }                                                    \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoSchema, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                             \
    CObject* class_name::CreateObject() {                                                 \
        return new class_name;                                                            \
    }                                                                                     \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject) \
    static const CClassRegistration s_registration##class_name(RUNTIME_CLASS(class_name));
