// CArchive through real files: the exact bytes of the object stream, reading
// it back, the index limit, and malformed streams.
#include "platform/core/Archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/ObList.h"
#include "tests/support/TempTree.h"

namespace {

// A record that stores itself as one text line, like the program's file records.
class CFileInfo : public CObject {
    DECLARE_SERIAL(CFileInfo)
public:
    CFileInfo() = default;
    explicit CFileInfo(std::string line) : m_line(std::move(line)) {}

    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.Write(m_line.data(), m_line.size());
            ar.Write("\r\n", 2);
        } else {
            m_line.clear();
            char c = 0;
            for (;;) {
                if (ar.Read(&c, 1) != 1)
                    throw CArchiveException(CArchiveException::endOfFile);
                if (c == '\r')
                    continue;
                if (c == '\n')
                    break;
                m_line += c;
            }
        }
    }

    std::string m_line;
};
IMPLEMENT_SERIAL(CFileInfo, CObject, 1)

// A second serializable class, with a schema of 2.
class CNote : public CObject {
    DECLARE_SERIAL(CNote)
public:
    std::uint16_t m_value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            ar >> m_value;
        }
    }
};
IMPLEMENT_SERIAL(CNote, CObject, 2)

// Not serializable.
class CPlain : public CObject {
    DECLARE_DYNCREATE(CPlain)
};
IMPLEMENT_DYNCREATE(CPlain, CObject)

void DeleteAll(CObList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        delete list.GetNext(pos);
    list.RemoveAll();
}

// Deletes each distinct object of a loaded list once.
void DeleteDistinct(CObList& list) {
    std::vector<CObject*> seen;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CObject* p = list.GetNext(pos);
        bool known = false;
        for (CObject* q : seen)
            known = known || q == p;
        if (!known)
            seen.push_back(p);
    }
    for (CObject* p : seen)
        delete p;
    list.RemoveAll();
}

void Store(CObList& list, const std::string& path, std::size_t bufSize = 512) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, bufSize);
    list.Serialize(ar);
    ar.Close();
    file.Close();
}

void Load(CObList& list, const std::string& path, std::size_t bufSize = 512) {
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, bufSize);
    list.Serialize(ar);
    ar.Close();
}

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

CArchiveException::Cause LoadFailure(const std::string& bytes) {
    TempTree tree;
    tree.MakeFile("stream", bytes);
    CObList list;
    try {
        Load(list, tree.Path("stream"));
    } catch (const CArchiveException& e) {
        DeleteDistinct(list);
        return e.m_cause;
    }
    DeleteDistinct(list);
    return CArchiveException::none;
}

const std::string kHeader = Bytes({0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}) + "CFileInfo";

}  // namespace

TEST(Archive, ListOfTwoObjectsByteForByte) {
    TempTree tree;
    CFileInfo first("c:\\home\\ann\\  a.txt");
    CFileInfo second("c:\\home\\bob\\  a.txt");
    CObList list;
    list.AddTail(&first);
    list.AddTail(&second);
    Store(list, tree.Path("list"));

    const std::string expected = Bytes({0x02, 0x00}) + kHeader + first.m_line + "\r\n" +
                                 Bytes({0x01, 0x80}) + second.m_line + "\r\n";
    EXPECT_EQ(tree.ReadFile("list"), expected);

    CObList loaded;
    Load(loaded, tree.Path("list"));
    ASSERT_EQ(loaded.GetCount(), 2);
    auto* a = dynamic_cast<CFileInfo*>(loaded.GetHead());
    auto* b = dynamic_cast<CFileInfo*>(loaded.GetTail());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->m_line, first.m_line);
    EXPECT_EQ(b->m_line, second.m_line);
    DeleteAll(loaded);
}

TEST(Archive, NullObjectsRepeatedObjectsAndSecondClass) {
    TempTree tree;
    CFileInfo info("x");
    CNote note;
    note.m_value = 0x1234;
    CObList list;
    list.AddTail(&info);  // class 1, object 2
    list.AddTail(static_cast<CObject*>(nullptr));
    list.AddTail(&info);  // object 2 again
    list.AddTail(&note);  // class 3, object 4
    list.AddTail(&note);
    Store(list, tree.Path("list"));
    const std::string expected = Bytes({0x05, 0x00}) + kHeader + "x\r\n" + Bytes({0x00, 0x00}) +
                                 Bytes({0x02, 0x00}) + Bytes({0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00}) +
                                 "CNote" + Bytes({0x34, 0x12}) + Bytes({0x04, 0x00});
    EXPECT_EQ(tree.ReadFile("list"), expected);

    CObList loaded;
    Load(loaded, tree.Path("list"));
    ASSERT_EQ(loaded.GetCount(), 5);
    POSITION pos = loaded.GetHeadPosition();
    CObject* p0 = loaded.GetNext(pos);
    CObject* p1 = loaded.GetNext(pos);
    CObject* p2 = loaded.GetNext(pos);
    CObject* p3 = loaded.GetNext(pos);
    CObject* p4 = loaded.GetNext(pos);
    EXPECT_TRUE(p0->IsKindOf(RUNTIME_CLASS(CFileInfo)));
    EXPECT_EQ(p1, nullptr);
    EXPECT_EQ(p2, p0);  // one object, read once
    ASSERT_TRUE(p3->IsKindOf(RUNTIME_CLASS(CNote)));
    EXPECT_EQ(static_cast<CNote*>(p3)->m_value, 0x1234);
    EXPECT_EQ(p4, p3);
    DeleteDistinct(loaded);
}

TEST(Archive, SmallBuffersGiveTheSameStream) {
    TempTree tree;
    std::vector<std::unique_ptr<CFileInfo>> infos;
    CObList list;
    for (int i = 0; i < 500; ++i) {
        infos.push_back(
            std::make_unique<CFileInfo>("name" + std::to_string(i) + std::string(i % 37, '-')));
        list.AddTail(infos.back().get());
    }
    Store(list, tree.Path("big"), 512);
    Store(list, tree.Path("small"), 3);  // held to the archive's smallest buffer
    EXPECT_EQ(tree.ReadFile("big"), tree.ReadFile("small"));
    for (std::size_t bufSize :
         {std::size_t(1), std::size_t(17), std::size_t(512), std::size_t(100000)}) {
        CObList loaded;
        Load(loaded, tree.Path("big"), bufSize);
        ASSERT_EQ(loaded.GetCount(), 500);
        int i = 0;
        for (POSITION pos = loaded.GetHeadPosition(); pos != nullptr; ++i) {
            EXPECT_EQ(static_cast<CFileInfo*>(loaded.GetNext(pos))->m_line,
                      infos[std::size_t(i)]->m_line);
        }
        DeleteAll(loaded);
    }
}

TEST(Archive, RawBytesAndWords) {
    TempTree tree;
    {
        CFile file(tree.Path("raw"), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(ar.IsStoring());
        EXPECT_EQ(ar.GetFile(), &file);
        ar << std::uint16_t(0xBEEF) << std::uint16_t(1);
        const std::string big(2000, 'q');  // larger than the buffer
        ar.Write(big.data(), big.size());
        ar.Write("end", 3);
        ar.Flush();
        EXPECT_EQ(file.GetLength(), 2007u);
        ar.Close();
    }
    EXPECT_EQ(tree.ReadFile("raw"),
              Bytes({0xEF, 0xBE, 0x01, 0x00}) + std::string(2000, 'q') + "end");

    CFile file(tree.Path("raw"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    EXPECT_TRUE(ar.IsLoading());
    std::uint16_t w = 0;
    ar >> w;
    EXPECT_EQ(w, 0xBEEF);
    ar >> w;
    EXPECT_EQ(w, 1);
    std::string back(5000, '\0');
    EXPECT_EQ(ar.Read(back.data(), back.size()), 2003u);
    EXPECT_EQ(back.substr(1998, 5), "qqend");
    EXPECT_EQ(ar.Read(back.data(), 1), 0u);
    EXPECT_THROW(ar >> w, CArchiveException);
}

TEST(Archive, WordPastTheEndIsEndOfFile) {
    TempTree tree;
    tree.MakeFile("odd", Bytes({0x01}));
    CFile file(tree.Path("odd"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    std::uint16_t w = 0;
    try {
        ar >> w;
        FAIL() << "did not throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_STREQ(e.what(), "Unexpected file format.");
    }
}

TEST(Archive, DestructorFlushesAnArchiveNotClosed) {
    TempTree tree;
    CFile file(tree.Path("f"), CFile::modeCreate | CFile::modeWrite);
    {
        CArchive ar(&file, CArchive::store);
        ar << std::uint16_t(7);
    }
    file.Close();
    EXPECT_EQ(tree.ReadFile("f"), Bytes({0x07, 0x00}));
    CFile again(tree.Path("f"), CFile::modeCreate | CFile::modeWrite);
    {
        CArchive ar(&again, CArchive::store);
        ar << std::uint16_t(7);
        ar.Abort();  // nothing goes out
    }
    again.Close();
    EXPECT_EQ(tree.ReadFile("f"), "");
}

TEST(Archive, SixteenThousandThreeHundredEightyRecordsSaveAndOneMoreThrows) {
    TempTree tree;
    std::vector<std::unique_ptr<CFileInfo>> infos;
    CObList list;
    for (int i = 0; i < 16380; ++i) {
        infos.push_back(std::make_unique<CFileInfo>(std::to_string(i)));
        list.AddTail(infos.back().get());
    }
    ASSERT_NO_THROW(Store(list, tree.Path("full")));
    CObList loaded;
    ASSERT_NO_THROW(Load(loaded, tree.Path("full")));
    EXPECT_EQ(loaded.GetCount(), 16380);
    EXPECT_EQ(static_cast<CFileInfo*>(loaded.GetTail())->m_line, "16379");
    DeleteAll(loaded);

    infos.push_back(std::make_unique<CFileInfo>("one more"));
    list.AddTail(infos.back().get());
    try {
        Store(list, tree.Path("over"));
        FAIL() << "did not throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }

    // A stream that claims more than the limit is refused when read as well.
    std::string stream = tree.ReadFile("full");
    stream[0] = char(16381 & 0xFF);
    stream[1] = char(16381 >> 8);
    stream += Bytes({0x01, 0x80}) + "x\r\n";
    EXPECT_EQ(LoadFailure(stream), CArchiveException::badIndex);
}

TEST(Archive, TruncatedStreamIsEndOfFile) {
    TempTree tree;
    CFileInfo first("alpha");
    CFileInfo second("beta");
    CObList list;
    list.AddTail(&first);
    list.AddTail(&second);
    Store(list, tree.Path("list"));
    const std::string stream = tree.ReadFile("list");
    ASSERT_EQ(LoadFailure(stream), CArchiveException::none);
    for (std::size_t length = 0; length < stream.size(); ++length) {
        EXPECT_EQ(LoadFailure(stream.substr(0, length)), CArchiveException::endOfFile) << length;
    }
}

TEST(Archive, MalformedStreams) {
    // A class no one registered.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}) + "CNoSuch"),
              CArchiveException::badClass);
    // A registered class with another schema.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0xFF, 0xFF, 0x02, 0x00, 0x09, 0x00}) + "CFileInfo"),
              CArchiveException::badSchema);
    // A class that is known to exist but is not serializable.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x06, 0x00}) + "CPlain"),
              CArchiveException::badClass);
    // A class index never given out, and one that is an object's.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0x01, 0x80})), CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" + Bytes({0x02, 0x80})),
              CArchiveException::badIndex);
    // An object index never given out, and one that is a class's.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0x05, 0x00})), CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" + Bytes({0x01, 0x00})),
              CArchiveException::badIndex);
    // The same stream read well.
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" + Bytes({0x02, 0x00})),
              CArchiveException::none);
}

TEST(Archive, RequestedClassIsChecked) {
    TempTree tree;
    tree.MakeFile("one", kHeader + "a\r\n" + Bytes({0x02, 0x00}));
    CFile file(tree.Path("one"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CObject)));
    ASSERT_NE(first, nullptr);
    try {
        ar.ReadObject(RUNTIME_CLASS(CNote));  // object 2 again, as the wrong class
        FAIL() << "did not throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }

    CFile file2(tree.Path("one"), CFile::modeRead);
    CArchive ar2(&file2, CArchive::load);
    try {
        delete ar2.ReadObject(RUNTIME_CLASS(CNote));
        FAIL() << "did not throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(Archive, WrongDirection) {
    TempTree tree;
    tree.MakeFile("f", "abcd");
    CFile file(tree.Path("f"), CFile::modeRead);
    CArchive loading(&file, CArchive::load);
    CFileInfo info("x");
    auto causeOf = [](auto action) {
        try {
            action();
        } catch (const CArchiveException& e) {
            return e.m_cause;
        }
        return CArchiveException::none;
    };
    EXPECT_EQ(causeOf([&] { loading << std::uint16_t(1); }), CArchiveException::readOnly);
    EXPECT_EQ(causeOf([&] { loading.Write("x", 1); }), CArchiveException::readOnly);
    EXPECT_EQ(causeOf([&] { loading.WriteObject(&info); }), CArchiveException::readOnly);

    CFile out(tree.Path("g"), CFile::modeCreate | CFile::modeWrite);
    CArchive storing(&out, CArchive::store);
    std::uint16_t w = 0;
    char c = 0;
    EXPECT_EQ(causeOf([&] { storing >> w; }), CArchiveException::writeOnly);
    EXPECT_EQ(causeOf([&] { storing.Read(&c, 1); }), CArchiveException::writeOnly);
    EXPECT_EQ(causeOf([&] { storing.ReadObject(nullptr); }), CArchiveException::writeOnly);
    // An object whose class cannot be read back is refused when written.
    CPlain plain;
    EXPECT_EQ(causeOf([&] { storing.WriteObject(&plain); }), CArchiveException::badClass);
    storing.Abort();
}

TEST(Archive, FileFailureWhileStoringIsAFileException) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CFile file("/dev/full", CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << std::uint16_t(1);
    try {
        ar.Close();
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
}
