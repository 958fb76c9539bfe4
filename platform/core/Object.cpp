#include "platform/core/Object.h"

#include <vector>

namespace {

// The serializable classes, in registration order. A function-local static so
// that registrations made during static initialization of other translation
// units find it constructed, whatever the order of initialization.
std::vector<const CRuntimeClass*>& ClassRegistry() {
    static std::vector<const CRuntimeClass*> registry;
    return registry;
}

}  // namespace

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* pClass = this; pClass != nullptr; pClass = pClass->m_pBaseClass) {
        if (pClass == pBaseClass)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::Load(std::string_view className) {
    for (const CRuntimeClass* pClass : ClassRegistry()) {
        if (className == pClass->m_lpszClassName)
            return pClass;
    }
    return nullptr;
}

CClassRegistration::CClassRegistration(const CRuntimeClass* pClass) {
    if (pClass != nullptr)
        ClassRegistry().push_back(pClass);
}

const CRuntimeClass CObject::classCObject = {"CObject", kNoSchema, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &CObject::classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

bool CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != kNoSchema;
}
