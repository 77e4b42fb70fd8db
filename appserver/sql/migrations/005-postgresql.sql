-- Step 5: a company's notes are read and written only by the users of that
-- company, as its other rows are: command text run as the reader sees no
-- other company's notes.
ALTER TABLE GN_NOTAS ENABLE ROW LEVEL SECURITY
;
CREATE POLICY zorvik_empresas ON GN_NOTAS
  USING (COD_EMPR IN (SELECT u.COD_EMPR FROM GN_UEMPR u WHERE UPPER(u.COD_USUA) = UPPER(SESSION_USER)))
