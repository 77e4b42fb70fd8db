-- Every user of a company prints its listings with the company's layouts;
-- the server writes them as the signed-in user.
GRANT SELECT ON GN_DISRE TO zorvik_lector
;
GRANT INSERT, UPDATE, DELETE ON GN_DISRE TO zorvik_usuario
;
-- The rows of the user's companies only, for reading and writing alike.
ALTER TABLE GN_DISRE ENABLE ROW LEVEL SECURITY
;
CREATE POLICY zorvik_empresas ON GN_DISRE
  USING (COD_EMPR IN (SELECT u.COD_EMPR FROM GN_UEMPR u WHERE UPPER(u.COD_USUA) = UPPER(SESSION_USER)))
