-- The module reads the version when a user signs in.
GRANT SELECT ON GN_VESQU TO zorvik_lector
