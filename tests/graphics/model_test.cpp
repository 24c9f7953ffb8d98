/*
 * Tests mesh models loaded from scanned disk files through the asset manager. MeshWriter builds
 * each file as a four-byte tag followed by little-endian 16-bit values: a vertex count, a second
 * count (1 gives three indices), eight values per vertex, then the indices. The tests check that
 * stored values are divided by 1000 and that loaded models are cached and shared with the asset
 * manager. They also check which refused or broken files log a failure, that Restore rereads the
 * file only while a mesh is loaded, and that the asset map's mesh loader works.
 */
#include "graphics/model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/assets/assetmanager.h"
#include "foundation/assets/assetmap.h"
#include "foundation/files/virtualfiles.h"
#include "tests/foundation/files/virtualfilesfixture.h"
#include "tests/support/luatesting.h"

namespace {

class MeshWriter {
public:
    // The tag defaults to the one meshes must carry; other tags are refused.
    explicit MeshWriter(const char* tag = "TRIS") { bytes.append(tag, 4); }
    MeshWriter& U16(int value) {
        // Low byte first; negative values wrap to two's complement, e.g. -250 gives the bytes 0x06
        // and 0xFF.
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
        return *this;
    }
    // Eight stored values: x, y, z, nx, ny, nz, u, v.
    MeshWriter& Vertex(std::vector<int> values) {
        for (int value : values) U16(value);
        return *this;
    }

    std::string bytes;
};

class ModelTest : public VirtualFilesTest {
protected:
    void SetUp() override {
        VirtualFilesTest::SetUp();
        // The manager is installed for each test and removed before the base fixture tears down,
        // so TModel::Get can register its models there.
        SetAssetManager(&manager);
    }
    void TearDown() override {
        SetAssetManager(nullptr);
        VirtualFilesTest::TearDown();
    }
    void Write(const std::string& name, const std::string& bytes) {
        mTemp.Write("assets/" + name, bytes);
        // Each write rescans the folder so that the new or changed file is visible under its name.
        ScanFolder("assets", "");
    }

    TestLog log;
    TAssetManager manager;
};

std::string OneTriangle() {
    MeshWriter w;
    w.U16(3).U16(1);
    w.Vertex({1500, -250, 0, 0, 0, 1000, 0, 0});
    w.Vertex({0, 1000, -1, 0, 0, 1000, 1000, 0});
    // -32768 and 32767 are the ends of the signed 16-bit range, so stored values are read as
    // signed: -32768 becomes -32.768.
    w.Vertex({-32768, 32767, 0, 0, 0, 1000, 0, 1000});
    w.U16(0).U16(2).U16(1);
    return w.bytes;
}

TEST_F(ModelTest, StoredValuesAreThousandths) {
    Write("tri.mesh", OneTriangle());
    std::shared_ptr<TModel> model = TModel::Get("tri.mesh");
    ASSERT_TRUE(model);
    ASSERT_EQ(model->GetVertexCount(), 3);
    ASSERT_EQ(model->GetIndexCount(), 3);
    const TMeshVertex& first = model->GetVertices()[0];
    EXPECT_FLOAT_EQ(first.x, 1.5f);
    EXPECT_FLOAT_EQ(first.y, -0.25f);
    EXPECT_FLOAT_EQ(first.nz, 1.0f);
    EXPECT_FLOAT_EQ(model->GetVertices()[1].u, 1.0f);
    // The stored z of -1 reads back as -0.001.
    EXPECT_FLOAT_EQ(model->GetVertices()[1].z, -0.001f);
    EXPECT_FLOAT_EQ(model->GetVertices()[2].x, -32.768f);
    EXPECT_FLOAT_EQ(model->GetVertices()[2].v, 1.0f);
    EXPECT_EQ(model->GetIndices(), (std::vector<uint16_t>{0, 2, 1}));
    // A second Get returns the same cached model, and the asset manager holds that same object
    // under the file's name.
    EXPECT_EQ(TModel::Get("tri.mesh"), model);
    EXPECT_EQ(manager.GetAsset("tri.mesh"), model);
    EXPECT_STREQ(model->GetClassName(), "TModel");
    EXPECT_TRUE(model->IsA(TAsset::ClassId));
}

TEST_F(ModelTest, EmptyMeshLoads) {
    Write("empty.mesh", MeshWriter().U16(0).U16(0).bytes);
    std::shared_ptr<TModel> model = TModel::Get("empty.mesh");
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetVertexCount(), 0);
    EXPECT_EQ(model->GetIndexCount(), 0);
}

TEST_F(ModelTest, RefusalsAndFailures) {
    Write("tri.bin", OneTriangle());
    Write("other.mesh", MeshWriter("QUAD").U16(0).U16(0).bytes);
    std::string full = OneTriangle();
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;  // written when not empty
        bool logged;
    };
    const Case cases[] = {
        // Refused before any file is opened, though the file exists.
        {"no .mesh in the name", "tri.bin", "", false},
        {"another tag", "other.mesh", "", false},
        {"missing file", "missing.mesh", "", true},
        {"short header", "header.mesh", full.substr(0, 7), true},
        {"short vertices", "vertices.mesh", full.substr(0, 8 + 16 * 2), true},
        {"short indices", "indices.mesh", full.substr(0, full.size() - 1), true},
        {"index past the vertices", "index.mesh", MeshWriter().U16(1).U16(1).Vertex({0, 0, 0, 0, 0, 0, 0, 0})
                                                      .U16(0).U16(0).U16(1).bytes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.bytes.empty()) Write(c.name, c.bytes);
        // A fresh log for each case, so each expectation sees only that case's lines.
        TestLog caseLog;
        EXPECT_FALSE(TModel::Get(c.name));
        std::string line = std::string("TModel::Init: Failed to load ") + c.name;
        EXPECT_EQ(caseLog.Contains(line), c.logged) << caseLog.Text();
    }
}

TEST_F(ModelTest, RestoreReadsTheFileAgainAndAFailedInitLeavesNoMesh) {
    Write("tri.mesh", OneTriangle());
    TModel model;
    ASSERT_TRUE(model.Init("tri.mesh"));
    Write("tri.mesh", MeshWriter().U16(0).U16(0).bytes);
    // Restore reads the file again, which now holds an empty mesh, so the three vertices are gone.
    model.Restore();
    EXPECT_EQ(model.GetVertexCount(), 0);
    // A failed Init leaves no mesh, so the following Restore has nothing to reread even though
    // tri.mesh is valid again.
    EXPECT_FALSE(model.Init("missing.mesh"));
    Write("tri.mesh", OneTriangle());
    model.Restore();  // nothing is loaded, so nothing is read
    EXPECT_EQ(model.GetVertexCount(), 0);
}

TEST_F(ModelTest, AssetMapLoadsMeshNames) {
    Write("models/tri.mesh", OneTriangle());
    TModel::RegisterLoaders();
    TAssetMap map;
    // The name has no extension; the loader registered for "mesh" loads it, and the asset manager
    // then holds it as "models/tri.mesh".
    map.AddAsset("models/tri");
    EXPECT_TRUE(std::dynamic_pointer_cast<TModel>(manager.GetAsset("models/tri.mesh")));
    // The mesh loader is unregistered so that it does not outlive this test.
    TAssetMap::RegisterLoader("mesh", nullptr);
}

}  // namespace
