// Keeps the zarn_3d_gfx library non-empty while it has no modules.
