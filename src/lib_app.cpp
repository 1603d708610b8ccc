// Keeps the zarn_3d_app library non-empty while it has no modules.
