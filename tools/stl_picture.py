"""A picture of an STL print, rendered by Blender (Cycles on the CPU).

    blender -b --python tools/stl_picture.py -- WORLD.stl OUT.png [WIDTH HEIGHT]

The print in a pale filament colour under one sun, seen from in front and
a little above, framed by its bounding box; flat facets, as the file holds
no normals of its own.
"""
import bpy, sys, mathutils
args = sys.argv[sys.argv.index('--') + 1:]
path, out = args[0], args[1]
width, height = (int(args[2]), int(args[3])) if len(args) >= 4 else (480, 360)
bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_mesh.stl(filepath=path)
obj = bpy.context.selected_objects[0]
mat = bpy.data.materials.new("print")
mat.use_nodes = True
mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.8, 0.72, 0.55, 1)
obj.data.materials.append(mat)
corners = [obj.matrix_world @ mathutils.Vector(c) for c in obj.bound_box]
centre = sum(corners, mathutils.Vector()) / 8
size = max((c - centre).length for c in corners)
scene = bpy.context.scene
cam_data = bpy.data.cameras.new("cam")
cam = bpy.data.objects.new("cam", cam_data)
scene.collection.objects.link(cam)
cam.location = centre + mathutils.Vector((0.0, -2.6 * size, 1.2 * size))
cam.rotation_euler = (centre - cam.location).to_track_quat('-Z', 'Y').to_euler()
scene.camera = cam
sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", 'SUN'))
sun.rotation_euler = (0.8, 0.3, 0.6)
sun.data.energy = 3
scene.collection.objects.link(sun)
world = bpy.data.worlds.new("w"); scene.world = world
world.use_nodes = True
world.node_tree.nodes["Background"].inputs[0].default_value = (0.05, 0.06, 0.08, 1)
world.node_tree.nodes["Background"].inputs[1].default_value = 0.6
scene.render.engine = 'CYCLES'
scene.cycles.samples = 256
scene.cycles.device = 'CPU'
scene.cycles.use_denoising = False
scene.view_layers[0].cycles.use_denoising = False
scene.render.resolution_x, scene.render.resolution_y = width, height
scene.render.filepath = out
bpy.ops.render.render(write_still=True)
print("RESULT faces", len(obj.data.polygons), "size", [round(d, 2) for d in obj.dimensions])
