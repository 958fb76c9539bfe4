// CRuntimeClass and CObject: derivation, dynamic creation, the registry of
// serializable classes, and the IMPLEMENT_* macros.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Object.h"

namespace {

// The three classes form one chain and a branch: CShape derives from CObject, with CCircle and
// CSquare as siblings under it. Each uses a different macro, so each record differs in what it can
// do. CShape can be identified at run time but has no creation function.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    // Adds a creation function but no schema number, so CreateObject works while Load does not
    // find the class.
    DECLARE_DYNCREATE(CCircle)
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

class CSquare : public CShape {
    DECLARE_SERIAL(CSquare)
public:
    int m_serialized = 0;
    void Serialize(CArchive&) override { ++m_serialized; }
};
// The 3 is the schema number that lands in m_wSchema. This macro pair also enters the class in the
// registry that Load searches.
IMPLEMENT_SERIAL(CSquare, CShape, 3)

}  // namespace

TEST(RuntimeClasses, CObjectRecord) {
    const CRuntimeClass* pClass = RUNTIME_CLASS(CObject);
    EXPECT_STREQ(pClass->m_lpszClassName, "CObject");
    EXPECT_EQ(pClass->m_wSchema, 0xFFFF);
    EXPECT_EQ(pClass->m_pfnCreateObject, nullptr);
    EXPECT_EQ(pClass->m_pBaseClass, nullptr);
    // A missing creation function gives null, not an exception.
    EXPECT_EQ(pClass->CreateObject(), nullptr);
}

TEST(RuntimeClasses, MacrosFillTheRecord) {
    EXPECT_STREQ(RUNTIME_CLASS(CShape)->m_lpszClassName, "CShape");
    EXPECT_EQ(RUNTIME_CLASS(CShape)->m_wSchema, kNoSchema);
    EXPECT_EQ(RUNTIME_CLASS(CShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CShape)->m_pfnCreateObject, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_wSchema, kNoSchema);
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_pBaseClass, RUNTIME_CLASS(CShape));
    EXPECT_EQ(RUNTIME_CLASS(CSquare)->m_wSchema, 3);
    EXPECT_STREQ(RUNTIME_CLASS(CSquare)->m_lpszClassName, "CSquare");
}

TEST(RuntimeClasses, IsDerivedFromWalksTheBases) {
    // A class counts as derived from itself.
    EXPECT_TRUE(RUNTIME_CLASS(CCircle)->IsDerivedFrom(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(RUNTIME_CLASS(CCircle)->IsDerivedFrom(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(RUNTIME_CLASS(CCircle)->IsDerivedFrom(RUNTIME_CLASS(CObject)));
    // The walk from CCircle visits CShape and CObject, so a sibling is not met.
    EXPECT_FALSE(RUNTIME_CLASS(CCircle)->IsDerivedFrom(RUNTIME_CLASS(CSquare)));
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(RUNTIME_CLASS(CCircle)));
    EXPECT_FALSE(RUNTIME_CLASS(CObject)->IsDerivedFrom(RUNTIME_CLASS(CShape)));
    // The null base that ends the chain must not be taken for a match.
    EXPECT_FALSE(RUNTIME_CLASS(CShape)->IsDerivedFrom(nullptr));
}

TEST(RuntimeClasses, CreateObjectOnlyWithACreationFunction) {
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
    // The caller owns the new object.
    std::unique_ptr<CObject> circle(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_TRUE(circle->IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_FALSE(circle->IsKindOf(RUNTIME_CLASS(CSquare)));
    EXPECT_FALSE(circle->IsSerializable());
}

TEST(RuntimeClasses, LoadFindsSerializableClassesByName) {
    EXPECT_EQ(CRuntimeClass::Load("CSquare"), RUNTIME_CLASS(CSquare));
    // The whole name must match, with its case.
    EXPECT_EQ(CRuntimeClass::Load("CSquar"), nullptr);
    EXPECT_EQ(CRuntimeClass::Load("csquare"), nullptr);
    EXPECT_EQ(CRuntimeClass::Load("CCircle"), nullptr);  // not serializable: not registered
    EXPECT_EQ(CRuntimeClass::Load("CObject"), nullptr);
    std::unique_ptr<CObject> square(CRuntimeClass::Load("CSquare")->CreateObject());
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->IsSerializable());
    EXPECT_TRUE(square->IsKindOf(RUNTIME_CLASS(CObject)));
}
