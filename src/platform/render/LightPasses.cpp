// The lights of one camera's picture: the point lights it is lit by and the sun's
// shadow map fitted around the view.
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace wl::render {

using namespace gl;

// The initialisers build on each other: viewProj needs view and proj, and planes needs viewProj.
// Members are initialised in the order the class declares them, so that declaration order has to
// match.
View::View(Camera& cam)
    : camera(cam),
      view(cam.worldToCameraMatrix()),
      proj(cam.projectionMatrix()),
      viewProj(proj * view),
      planes(FrustumPlanes(viewProj)),
      position(cam.transform().position()),
      forward(cam.transform().forward()),
      right(cam.transform().right()),
      up(cam.transform().up())
{
    // For a perspective camera this is the scale at one metre's distance: a picture 1080 pixels
    // high with a 60 degree field of view gives 540 / tan(30°), about 935. An orthographic camera
    // has the same scale at every depth.
    const float halfHeight = cam.pixelRect().w * 0.5f;
    pixelsPerMetre = cam.orthographic ? halfHeight / std::max(cam.orthographicSize, 1e-3f)
                                      : halfHeight / std::tan(glm::radians(cam.fieldOfView) * 0.5f);
}

float View::PixelsAcross(Vec3 centre, float radius) const
{
    if (camera.orthographic) return 2.f * radius * pixelsPerMetre;
    // Divides by the distance to the sphere's near side, which overestimates rather than
    // underestimates its size. With 935 pixels per metre, a 1 m sphere 11 m away gives 1870 / 10 =
    // 187 pixels. The 0.1 floor covers a camera close to or inside the sphere.
    return 2.f * radius * pixelsPerMetre / std::max(glm::distance(centre, position) - radius, 0.1f);
}

std::vector<Light*> PickPointLights(const FrameContents& frame, const View& view, int max)
{
    struct Pick {
        float distance;
        Light* light;
    };
    std::vector<Pick> picks;
    for (Light* l : frame.points) {
        if (!view.camera.DrawsLayer(l->gameObject().layer)) continue;
        const Vec3 at = l->transform().position();
        // The light's range is its sphere of effect, so a lamp outside the view still counts if
        // its light reaches in.
        if (!SphereVisible(view.planes, at, l->range)) continue;
        picks.push_back({glm::distance(at, view.position), l});
    }
    std::sort(picks.begin(), picks.end(), [](const Pick& a, const Pick& b) { return a.distance < b.distance; });
    // Cutting comes after the sort, so the lights dropped are the farthest ones.
    if (picks.size() > static_cast<size_t>(max)) picks.resize(static_cast<size_t>(max));
    std::vector<Light*> lights;
    lights.reserve(picks.size());
    for (const Pick& p : picks) lights.push_back(p.light);
    return lights;
}

int ShadowMapSize(const Light& sun, float pictureHeight)
{
    // About 1.4 texels per pixel of the picture's height: enough for the shadows
    // near the camera, and a smaller picture (a phone, a lower render scale)
    // rasterises a smaller map.
    const int wanted = static_cast<int>(std::ceil(pictureHeight * 1.4f / 256.f)) * 256;
    // A picture 1080 high wants 1512 texels, rounded up to 1536, which a shadowResolution of 2048
    // leaves alone. The clamp comes last, so the result is at least 256 even when shadowResolution
    // is smaller.
    return std::clamp(std::min(wanted, sun.shadowResolution), 256, 4096);
}

bool DrawShadowMap(const FrameContents& frame, View& view, RenderStats& stats)
{
    // Cleared first so that every early return leaves the view marked as having no shadows. The
    // checks below run left to right, so the shadow map is only asked for once the sun and camera
    // both want shadows.
    view.shadowsOn = false;
    const Light* sun = frame.sun;
    GpuCache& gpu = Gpu();
    const Camera& camera = view.camera;
    if (!sun || !sun->shadows || sun->shadowStrength <= 0.f || !camera.renderShadows ||
        !gpu.EnsureShadowMap(ShadowMapSize(*sun, camera.pixelRect().w)) || !gpu.depth.Use())
        return false;

    // The slice of the view the shadows cover and a sphere round it.
    const float shadowFar = std::min(camera.farClipPlane, std::max(sun->shadowDistance, camera.nearClipPlane + 1.f));
    // Same projection as the camera's but with the far plane pulled in to shadowFar, so the map's
    // texels aren't spent on distant ground. A far plane at 500 with a shadowDistance of 80 gives
    // 80.
    const Mat4 sliceProj = camera.orthographic
                               ? glm::orthoLH_NO(-camera.orthographicSize * camera.aspect(),
                                                 camera.orthographicSize * camera.aspect(), -camera.orthographicSize,
                                                 camera.orthographicSize, camera.nearClipPlane, shadowFar)
                               : glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), camera.aspect(),
                                                       camera.nearClipPlane, shadowFar);
    const Mat4 invSlice = glm::inverse(sliceProj * view.view);
    std::array<Vec3, 8> corners;
    Vec3 centre(0.f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the sides of the clip cube: i = 5 is (1, -1, 1). Dividing
        // by w afterwards undoes the perspective.
        Vec4 c = invSlice * Vec4((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f, 1.f);
        corners[i] = Vec3(c) / c.w;
        centre += corners[i] / 8.f;
    }
    float radius = 1.f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::distance(c, centre));
    // Whole metres keep the radius, and with it the texel size, from flickering with rounding
    // errors as the camera turns; the snapping below needs a steady texel size.
    radius = std::ceil(radius);

    const Vec3 dir = sun->direction();
    // A look-at matrix breaks down when its up vector is parallel to the view direction, so a
    // nearly vertical sun uses Forward instead.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? math::Forward : math::Up;
    const int size = gpu.shadowSize;
    // Snap the centre to whole shadow texels so the shadows don't crawl as the camera moves.
    const Mat4 lightRot = glm::lookAtLH(Vec3(0.f), dir, up);
    Vec3 ls = Vec3(lightRot * Vec4(centre, 1.f));
    const float texel = 2.f * radius / static_cast<float>(size);
    // With radius 64 and a 2048 map a texel is 0.0625 m, so 10.10 snaps to 161 * 0.0625 = 10.0625.
    // Only x and y are snapped, as z is depth along the light.
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = Vec3(glm::inverse(lightRot) * Vec4(ls, 1.f));
    // Starts the light 150 m behind the sphere so that tall or distant casters between it and the
    // sun still land in the map. A radius of 50 gives a back of 200 and a far plane at 260.
    const float back = radius + 150.f;
    const Mat4 lightView = glm::lookAtLH(centre - dir * back, centre, up);
    const Mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, back + radius + 10.f);
    const Mat4 lightVP = lightProj * lightView;
    const Planes lightPlanes = FrustumPlanes(lightVP);

    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo.id());
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // glClear obeys the depth mask and the scissor box, so both are set before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.f);
    gpu.depth.Set("uViewProj", lightVP);
    for (MeshRenderer* m : frame.meshes) {
        // Transparent materials cast no shadow, and the camera's layer mask applies to casters
        // too.
        if (!m->castShadows || !camera.DrawsLayer(m->gameObject().layer) || m->material->transparent()) continue;
        const Bounds b = m->worldBounds();
        // Culls against the light's box, not the camera's view, so objects off screen can still
        // throw shadows into it.
        if (!SphereVisible(lightPlanes, b.center(), glm::length(b.size()) * 0.5f)) continue;
        Mesh& mesh = m->lodMesh ? *m->lodMesh : *m->mesh;
        if (!mesh.BindForDraw(true)) continue;
        const Mat4 model = m->transform().localToWorldMatrix();
        gpu.depth.Set("uModel", model);
        stats.shadowTriangles += static_cast<int>(DrawSections(mesh, model, lightPlanes).triangles);
        ++stats.shadowCasters;
    }
    // Only the polygon offset is undone here. The framebuffer, viewport and culling state are not
    // restored, so later passes must set their own.
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Maps clip space -1..1 to the 0..1 used for texture lookups and stored depth: -1 becomes 0
    // and 1 becomes 1.
    const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    view.shadowMatrix = bias * lightVP;
    view.shadowsOn = true;
    view.shadowCentre = centre;
    view.shadowRadius = radius;
    return true;
}

}  // namespace wl::render
