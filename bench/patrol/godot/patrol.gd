# The patrol workload in Godot 3, for comparison with bench_patrol: a 200 x 200 m floor,
# 300 static boxes, AGENTS kinematic capsules walking back and forth between two points at
# 3 m/s (move_and_slide: they slide along the boxes and each other), each casting one
# line-of-sight ray per physics step that can hit other agents. Run headless:
#
#   godot3-server --no-window --fixed-fps 60 -s bench/patrol/godot/patrol.gd
#
# --fixed-fps makes every frame one 1/60 s physics step with no waiting, so the time between
# two steps is the cost of one. Prints "patrol N=20: X us per step".
extends SceneTree

const AGENTS = 20
const WARMUP = 60
const STEPS = 600

class Walker:
	var body
	var a = Vector3()
	var b = Vector3()
	var to_b = true

var walkers = []
var rng = RandomNumberGenerator.new()
var step = 0
var started = 0
var sight_hits = 0


func _static_box(parent, centre, half):
	var body = StaticBody.new()
	var shape = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = half
	shape.shape = box
	body.add_child(shape)
	body.translation = centre
	parent.add_child(body)


func _init():
	rng.seed = 1234
	var world = Spatial.new()
	get_root().add_child(world)
	_static_box(world, Vector3(0, -0.5, 0), Vector3(100, 0.5, 100))
	for i in range(300):
		var half = Vector3(rng.randf_range(0.5, 2.0), rng.randf_range(0.5, 2.0), rng.randf_range(0.5, 2.0))
		_static_box(world, Vector3(rng.randf_range(-95, 95), half.y, rng.randf_range(-95, 95)), half)
	for i in range(AGENTS):
		var w = Walker.new()
		w.a = Vector3(rng.randf_range(-90, 90), 0, rng.randf_range(-90, 90))
		w.b = Vector3(rng.randf_range(-90, 90), 0, rng.randf_range(-90, 90))
		var body = KinematicBody.new()
		var shape = CollisionShape.new()
		var capsule = CapsuleShape.new()
		capsule.radius = 0.4
		capsule.height = 1.0  # between the end caps: 1.8 m tip to tip
		shape.shape = capsule
		shape.rotation_degrees = Vector3(90, 0, 0)  # Godot 3 capsules lie along Z
		shape.translation = Vector3(0, 0.9, 0)
		body.add_child(shape)
		body.translation = w.a
		world.add_child(body)
		w.body = body
		walkers.append(w)


func _iteration(_delta):
	for w in walkers:
		var p = w.body.translation
		var target = w.b if w.to_b else w.a
		var d = target - p
		d.y = 0
		if d.length() < 0.2:
			w.to_b = not w.to_b
		else:
			w.body.move_and_slide(d.normalized() * 3.0, Vector3.UP)
		var space = w.body.get_world().direct_space_state
		if not space.intersect_ray(p + Vector3(0, 0.7, 0), Vector3(0, 1.6, 0), [w.body]).empty():
			sight_hits += 1
	step += 1
	if step == WARMUP:
		started = OS.get_ticks_usec()
	if step == WARMUP + STEPS:
		var us = float(OS.get_ticks_usec() - started) / STEPS
		print("patrol N=%d: %.1f us per step (Godot %s, %d sight hits)" % [AGENTS, us, Engine.get_version_info().string, sight_hits])
		quit()
	return false
