// CArchive through real files: the exact bytes of the object stream, reading
// it back, the index limit, and malformed streams.
#include "platform/core/Archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/File.h"
#include "platform/core/ObList.h"
#include "tests/support/TempTree.h"

namespace {

// A record that stores itself as one text line, like the program's file records.
class CFileInfo : public CObject {
    // The name given here is written into the stream when the class is first stored, and the
    // loader finds the class again by that name.
    DECLARE_SERIAL(CFileInfo)
public:
    CFileInfo() = default;
    explicit CFileInfo(std::string line) : m_line(std::move(line)) {}

    // Nothing in the record gives its length: storing appends CR LF, and loading takes bytes one
    // at a time up to the LF, dropping each CR. The bytes "a\r\n" give back "a". A line that
    // itself holds a CR or LF would not survive the round trip, so the lines used in these tests
    // have neither.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar.Write(m_line.data(), m_line.size());
            ar.Write("\r\n", 2);
        } else {
            // The loaded text replaces whatever the object held before, rather than being appended
            // to it.
            m_line.clear();
            char c = 0;
            for (;;) {
                // Read reports the end of the stream by a short count and does not throw, so the
                // count has to be tested here. Without the throw a record cut before its LF would
                // loop for ever on the last byte read.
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
// The schema, 1, follows the 0xFFFF tag in the stream as the bytes 01 00. kHeader repeats it, so a
// change here has to be made there as well.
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
// Having a schema other than that of CFileInfo shows that the number in the stream belongs to the
// class: the expected streams hold 02 00 before the name CNote.
IMPLEMENT_SERIAL(CNote, CObject, 2)

// Not serializable.
class CPlain : public CObject {
    // This macro makes the class known by name at run time without giving it a schema. The archive
    // has to refuse such a class in both directions, which MalformedStreams and WrongDirection
    // check.
    DECLARE_DYNCREATE(CPlain)
};
IMPLEMENT_DYNCREATE(CPlain, CObject)

void DeleteAll(CObList& list) {
    // GetNext moves pos on before the object is deleted, so the walk does not depend on the
    // object. The list must hold heap objects, each of them once: a pointer held twice would be
    // deleted twice.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        delete list.GetNext(pos);
    list.RemoveAll();
}

// Deletes each distinct object of a loaded list once.
void DeleteDistinct(CObList& list) {
    // A loaded list may name one object several times, since repeated references come back as the
    // same pointer. For the entries a, null, a, b, b this deletes a and b once each, and deleting
    // the null does nothing.
    std::unordered_set<CObject*> seen;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        CObject* p = list.GetNext(pos);
        // insert reports true just the first time a pointer is seen, so later entries for the same
        // object are passed over.
        if (seen.insert(p).second)
            delete p;
    }
    list.RemoveAll();
}

// The objects stay the caller's; the list is just read. A caller can set bufSize to move the
// points at which the buffer is written out, which must not change the bytes of the file.
void Store(CObList& list, const std::string& path, std::size_t bufSize = 512) {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, bufSize);
    list.Serialize(ar);
    // The archive is closed before the file, because closing it writes out what is still in its
    // buffer and that needs an open file.
    ar.Close();
    file.Close();
}

// Loading creates the objects on the heap and the caller must delete them: with DeleteAll when
// each occurs once, with DeleteDistinct when the stream may repeat one. This holds after an
// exception too, when the list may already have entries.
void Load(CObList& list, const std::string& path, std::size_t bufSize = 512) {
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, bufSize);
    list.Serialize(ar);
    ar.Close();
}

// Building the string byte by byte keeps embedded zeros: Bytes({0x02, 0x00}) has length 2, whereas
// a literal converted from a char pointer would end at the zero. The values are int so that 0xFF
// can be written without a narrowing error.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out += static_cast<char>(v);
    return out;
}

// Turns the outcome of a load into a value that a test can compare: the cause of the archive
// exception, or none when the whole list was read. Another kind of exception is not caught and
// fails the calling test.
CArchiveException::Cause LoadFailure(const std::string& bytes) {
    TempTree tree;
    tree.MakeFile("stream", bytes);
    CObList list;
    try {
        Load(list, tree.Path("stream"));
    } catch (const CArchiveException& e) {
        // The list was declared outside the try block, so the objects read before the failure can
        // still be reached and freed here.
        DeleteDistinct(list);
        return e.m_cause;
    }
    DeleteDistinct(list);
    return CArchiveException::none;
}

// What the first object of a class puts before its own data: the tag 0xFFFF for a new class, the
// schema 1, the name's length 9, and the name without a terminating zero. Words are stored low
// byte first.
const std::string kHeader = Bytes({0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00}) + "CFileInfo";

}  // namespace

// Classes and objects share one numbering that starts at 1. Here the class takes 1, the first
// object 2 and the second object 3.
TEST(Archive, ListOfTwoObjectsByteForByte) {
    TempTree tree;
    CFileInfo first("c:\\home\\ann\\  a.txt");
    CFileInfo second("c:\\home\\bob\\  a.txt");
    CObList list;
    list.AddTail(&first);
    list.AddTail(&second);
    Store(list, tree.Path("list"));

    // The count 2 comes first, then the full class header for the first object. The second object
    // refers to the class by its index with the high bit set, 0x8000 | 1 = 0x8001, stored as 01
    // 80.
    const std::string expected = Bytes({0x02, 0x00}) + kHeader + first.m_line + "\r\n" +
                                 Bytes({0x01, 0x80}) + second.m_line + "\r\n";
    EXPECT_EQ(tree.ReadFile("list"), expected);

    CObList loaded;
    Load(loaded, tree.Path("list"));
    ASSERT_EQ(loaded.GetCount(), 2);
    // The list hands back CObject pointers. The casts check that the loader built the right class,
    // and the assertions below stop the test before a null is followed.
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
    // Traced entry by entry: count 5; the class header and "x"; 00 00 for the null; 02 00 for
    // object 2 again, with no data; a new class with schema 2 and name length 5, then the value
    // 0x1234 as 34 12; and 04 00 for object 4 again. The null takes no index, which is why CNote
    // gets 3.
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
    // An assertion rather than an expectation, since the static_cast on the next line is valid
    // just for a CNote.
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
        // The dashes vary from 0 to 36, so the records differ in length and the buffer's edges
        // fall at different places within them.
        infos.push_back(
            std::make_unique<CFileInfo>("name" + std::to_string(i) + std::string(i % 37, '-')));
        list.AddTail(infos.back().get());
    }
    Store(list, tree.Path("big"), 512);
    Store(list, tree.Path("small"), 3);  // held to the archive's smallest buffer
    EXPECT_EQ(tree.ReadFile("big"), tree.ReadFile("small"));
    // The stream is about 14 KB, so the largest size can hold it whole while 512 needs many
    // refills, with tags and lines split between them. What is read must not depend on where a
    // refill falls.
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
        // The loaded objects are new ones made by this pass and are deleted here. Those in infos
        // belong to their unique_ptrs and serve as the reference for the next pass.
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
        // Words go out low byte first, so 0xBEEF becomes EF BE.
        ar << std::uint16_t(0xBEEF) << std::uint16_t(1);
        const std::string big(2000, 'q');  // larger than the buffer
        ar.Write(big.data(), big.size());
        ar.Write("end", 3);
        // Without the flush the last bytes could still be in the archive's buffer and missing from
        // the file's length. The total is 2 + 2 for the words, 2000 for the block and 3 for "end",
        // 2007 in all.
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
    // Asking for more than is left is no error for Read: the two words have used 4 of the 2007
    // bytes, so it returns 2003. Positions 1998 to 2002 are then the last two q's and "end".
    std::string back(5000, '\0');
    EXPECT_EQ(ar.Read(back.data(), back.size()), 2003u);
    EXPECT_EQ(back.substr(1998, 5), "qqend");
    EXPECT_EQ(ar.Read(back.data(), 1), 0u);
    // At the same point where Read returned 0, the word operator throws, because it has no count
    // through which to report a missing value.
    EXPECT_THROW(ar >> w, CArchiveException);
}

TEST(Archive, WordPastTheEndIsEndOfFile) {
    TempTree tree;
    // One byte is half a word. The operator has to fail as a whole and not hand over a value made
    // of the one byte it found.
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
        // The inner block ends the archive's life while the file is still open, so its destructor
        // can write the buffered word.
        CArchive ar(&file, CArchive::store);
        ar << std::uint16_t(7);
    }
    file.Close();
    EXPECT_EQ(tree.ReadFile("f"), Bytes({0x07, 0x00}));
    // modeCreate empties the file left by the first half, so the empty result at the end shows
    // that Abort discarded the word and that the destructor did not write it afterwards.
    CFile again(tree.Path("f"), CFile::modeCreate | CFile::modeWrite);
    {
        CArchive ar(&again, CArchive::store);
        ar << std::uint16_t(7);
        ar.Abort();  // nothing goes out
    }
    again.Close();
    EXPECT_EQ(tree.ReadFile("f"), "");
}

// The count of a list as the stream holds it.
std::string CountBytes(std::uint32_t count) {
    // The word 0xFFFF marks the long form, so the largest count that fits in a word is 0xFFFE. A
    // count of exactly 0xFFFF already needs the escape.
    if (count < 0xFFFF)
        return Bytes({int(count & 0xFF), int(count >> 8)});
    // The marker is followed by the count in 32 bits, low byte first: 70000 is 0x00011170 and
    // gives FF FF 70 11 01 00.
    return Bytes({0xFF, 0xFF, int(count & 0xFF), int(count >> 8 & 0xFF), int(count >> 16 & 0xFF),
                  int(count >> 24)});
}

TEST(Archive, CountsBelow0xFFFFAreAWordAndFromThereOnTheEscapeAndThirtyTwoBits) {
    TempTree tree;
    // The bytes are written out by hand on both sides of the limit, so they check CountBytes as
    // well as the archive. The later list tests rely on CountBytes for their expected streams.
    const std::pair<std::uint32_t, std::string> rows[] = {
        {0, Bytes({0x00, 0x00})},
        {16380, Bytes({0xFC, 0x3F})},
        {0xFFFE, Bytes({0xFE, 0xFF})},
        {0xFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, Bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
        {0xFFFFFFFF, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& [count, bytes] : rows) {
        {
            CFile file(tree.Path("count"), CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&file, CArchive::store);
            ar.WriteCount(count);
            ar.Close();
        }
        EXPECT_EQ(tree.ReadFile("count"), bytes) << count;
        EXPECT_EQ(CountBytes(count), bytes) << count;
        CFile file(tree.Path("count"), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), count);
    }
    CFile file(tree.Path("count"), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    try {
        // This needs 33 bits, one more than the long form has, and is refused instead of being cut
        // down to 0. The shift relies on a 64-bit size_t.
        ar.WriteCount(std::size_t(1) << 32);
        FAIL() << "did not throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }
    // Drops anything buffered, so the archive's destructor has nothing to write.
    ar.Abort();
}

TEST(Archive, ListsOfAnyLengthSaveAndLoadByteForByte) {
    TempTree tree;
    std::vector<std::unique_ptr<CFileInfo>> infos;
    for (int i = 0; i < 70000; ++i)
        infos.push_back(std::make_unique<CFileInfo>(std::to_string(i)));
    // 16,380 filled the old numbering; 0xFFFF is the first count of the escape form.
    for (const std::uint32_t length : {16380u, 16381u, 0xFFFEu, 0xFFFFu, 70000u}) {
        CObList list;
        // The class header is written once, before the first record. Each later record starts with
        // the reference 0x8001 to class 1, however long the list is.
        std::string expected = CountBytes(length) + kHeader;
        for (std::uint32_t i = 0; i < length; ++i) {
            list.AddTail(infos[i].get());
            if (i > 0)
                expected += Bytes({0x01, 0x80});  // the class, already in the stream
            expected += infos[i]->m_line + "\r\n";
        }
        ASSERT_NO_THROW(Store(list, tree.Path("list"))) << length;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both streams, which run to
        // hundreds of thousands of bytes.
        EXPECT_TRUE(tree.ReadFile("list") == expected) << length << " records";
        CObList loaded;
        ASSERT_NO_THROW(Load(loaded, tree.Path("list"))) << length;
        EXPECT_EQ(loaded.GetCount(), int(length));
        // Record i holds the text of i, so the last one must read length - 1. A loader that lost
        // or repeated a record would show up here.
        EXPECT_EQ(static_cast<CFileInfo*>(loaded.GetTail())->m_line, std::to_string(length - 1));
        DeleteAll(loaded);
    }
}

TEST(Archive, ReferencesPastIndex0x7FFETakeTheEscapeAndThirtyTwoBits) {
    TempTree tree;
    // Class 1 and objects 2 to 0x8000: the last fills a tag no more.
    std::vector<std::unique_ptr<CFileInfo>> infos;
    CObList list;
    // The class has index 1, so these 0x7FFF objects take 2 to 0x8000. That leaves the last of
    // them, and whatever is added after it, beyond what a 16-bit tag can name.
    for (int i = 0; i < 0x7FFF; ++i) {
        infos.push_back(std::make_unique<CFileInfo>("f"));
        list.AddTail(infos.back().get());
    }
    CNote first;
    first.m_value = 0x1111;
    CNote second;
    second.m_value = 0x2222;
    list.AddTail(infos.front().get());  // object 2 again
    list.AddTail(infos.back().get());   // object 0x8000 again
    list.AddTail(&first);               // class 0x8001, object 0x8002
    list.AddTail(&second);              // class 0x8001 again, object 0x8003
    Store(list, tree.Path("list"));
    // Object 2 still fits a word. Object 0x8000 takes the escape word 0x7FFF and then 32 bits, 00
    // 80 00 00. The second CNote refers to class 0x8001 the same way, with the top bit of the 32
    // marking a class: 0x80008001, stored as 01 80 00 80. A new class is written in full whatever
    // its index.
    const std::string tail = Bytes({0x02, 0x00}) + Bytes({0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00}) +
                             Bytes({0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00}) + "CNote" +
                             Bytes({0x11, 0x11}) + Bytes({0xFF, 0x7F, 0x01, 0x80, 0x00, 0x80}) +
                             Bytes({0x22, 0x22});
    const std::string stream = tree.ReadFile("list");
    EXPECT_EQ(stream.substr(0, 2), CountBytes(0x7FFF + 4));
    // The subtraction below is unsigned and would wrap round if the stream were shorter than the
    // expected tail.
    ASSERT_GT(stream.size(), tail.size());
    EXPECT_EQ(stream.substr(stream.size() - tail.size()), tail);

    CObList loaded;
    Load(loaded, tree.Path("list"));
    ASSERT_EQ(loaded.GetCount(), 0x7FFF + 4);
    std::vector<CObject*> objects;
    for (POSITION pos = loaded.GetHeadPosition(); pos != nullptr;)
        objects.push_back(loaded.GetNext(pos));
    // Entry 0x7FFF is the first object again and entry 0x8000 repeats entry 0x7FFE. Equal pointers
    // show that both forms of reference lead to the object already loaded and not to a copy.
    EXPECT_EQ(objects[0x7FFF], objects[0]);
    EXPECT_EQ(objects[0x7FFF + 1], objects[0x7FFE]);
    ASSERT_TRUE(objects[0x7FFF + 3]->IsKindOf(RUNTIME_CLASS(CNote)));
    EXPECT_EQ(static_cast<CNote*>(objects[0x7FFF + 3])->m_value, 0x2222);
    DeleteDistinct(loaded);
}

TEST(Archive, TruncatedStreamIsEndOfFile) {
    TempTree tree;
    CFileInfo first("alpha");
    CFileInfo second("beta");
    CObList list;
    list.AddTail(&first);
    list.AddTail(&second);
    Store(list, tree.Path("list"));
    // And the escaped forms of the count and of a reference, cut inside their 32 bits.
    const std::string escaped = Bytes({0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00}) + kHeader + "a\r\n" +
                                Bytes({0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00});
    // The second stream uses the long forms for small numbers, a count of 2 and object 2, which
    // the loader accepts. That puts cuts inside the 32-bit fields without needing a list of 65535
    // entries.
    for (const std::string& stream : {tree.ReadFile("list"), escaped}) {
        // The whole stream must load first; otherwise the failures below might not come from the
        // cut.
        ASSERT_EQ(LoadFailure(stream), CArchiveException::none);
        // Each proper prefix is tried, from the empty stream to the one that lacks just its last
        // byte.
        for (std::size_t length = 0; length < stream.size(); ++length) {
            EXPECT_EQ(LoadFailure(stream.substr(0, length)), CArchiveException::endOfFile)
                << length;
        }
    }
}

// Each stream starts with a list count and has one fault in the tag or header after it, so that
// the cause can be traced to that fault.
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
    // After the header and "a", index 1 is the class and index 2 the object. The tag 0x8002 asks
    // for a class at index 2 and must fail even though the index is in use.
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" + Bytes({0x02, 0x80})),
              CArchiveException::badIndex);
    // An object index never given out, and one that is a class's.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0x05, 0x00})), CArchiveException::badIndex);
    // The reverse case: the tag 0x0001 has no high bit and so asks for an object, but index 1
    // holds the class.
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" + Bytes({0x01, 0x00})),
              CArchiveException::badIndex);
    // The same, past the indexes a tag holds.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0xFF, 0x7F, 0x05, 0x00, 0x00, 0x00})),
              CArchiveException::badIndex);
    // The 32-bit value is 0x80000001, class 1, in a stream where no class has been read yet.
    EXPECT_EQ(LoadFailure(Bytes({0x01, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x80})),
              CArchiveException::badIndex);
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" +
                          Bytes({0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00})),
              CArchiveException::badIndex);
    // The same stream read well, with either form of reference.
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" + Bytes({0x02, 0x00})),
              CArchiveException::none);
    EXPECT_EQ(LoadFailure(Bytes({0x02, 0x00}) + kHeader + "a\r\n" +
                          Bytes({0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00})),
              CArchiveException::none);
}

TEST(Archive, RequestedClassIsChecked) {
    TempTree tree;
    // The stream has no list count in front, because the test calls ReadObject directly: one new
    // object with index 2, then a reference back to it.
    tree.MakeFile("one", kHeader + "a\r\n" + Bytes({0x02, 0x00}));
    CFile file(tree.Path("one"), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CObject)));
    ASSERT_NE(first, nullptr);
    try {
        // The result is not deleted, as the object already belongs to first; a second owner would
        // free it twice.
        ar.ReadObject(RUNTIME_CLASS(CNote));  // object 2 again, as the wrong class
        FAIL() << "did not throw";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }

    CFile file2(tree.Path("one"), CFile::modeRead);
    CArchive ar2(&file2, CArchive::load);
    try {
        // Here the wrong class is asked for while the object is still new, so the check is tested
        // on a class header rather than a back reference. The delete matters just if the call
        // returns.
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
    // Runs one operation and gives the cause it threw, or none if it returned, so that a call that
    // wrongly succeeds shows up as an ordinary mismatch.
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
    // The null class pointer does not matter, because the direction is refused first.
    EXPECT_EQ(causeOf([&] { storing.ReadObject(nullptr); }), CArchiveException::writeOnly);
    // An object whose class cannot be read back is refused when written.
    CPlain plain;
    // Refusing at write time keeps a stream from being made that the loader would later reject
    // with the same cause.
    EXPECT_EQ(causeOf([&] { storing.WriteObject(&plain); }), CArchiveException::badClass);
    storing.Abort();
}

TEST(Archive, FileFailureWhileStoringIsAFileException) {
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    CFile file("/dev/full", CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    // The two bytes fit in the buffer, so no write has failed yet. The error appears when Close
    // writes them out, and it comes through as the file's own exception and not as an archive
    // cause.
    ar << std::uint16_t(1);
    try {
        ar.Close();
        FAIL() << "did not throw";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
}
