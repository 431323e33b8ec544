// Transforms shared by everything the renderer draws: the camera's view, the projection and an
// instance's world matrix. Left-handed world, y up, x right, z away from the viewer.
#pragma once

#include <glm/glm.hpp>

#include "platform/device.h"

namespace platform {

// The camera looks along +z turned by `tilt` about x (positive looks down), then by `turn`
// about y, then rolled by `roll` about its view direction.
glm::mat4 ViewMatrix(const CameraState& camera);
// Perspective with the camera's vertical field of view and depth range, mapped to OpenGL's clip
// space with no mirroring.
glm::mat4 ProjectionMatrix(const CameraState& camera, float aspect);

// An instance's world transform (scale, then rotation about x, then y, then z, then
// translation) as the first three rows of its matrix, computed directly with no matrix
// products: the renderer writes one of these per drawn instance.
void ModelRows(const Vector& position, const Vector& rotation, const Vector& scale,
               float rows[3][4]);

// The camera's matrices for one frame of a draw area of the given size.
struct SceneMatrices {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 eye{0.0f};
};
SceneMatrices MatricesFor(const CameraState& camera, int drawWidth, int drawHeight);

}  // namespace platform
