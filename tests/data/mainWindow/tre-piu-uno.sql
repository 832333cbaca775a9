INSERT INTO fatture VALUES (0, 'IT01234567890_00001.xml', '/fatture/IT01234567890_00001.xml', 'Alfa S.r.l.', '1', '2019-01-15', 'Cliente S.p.A.');
INSERT INTO fatture VALUES (1, 'IT09876543210_00001.xml.p7m', '/fatture/IT09876543210_00001.xml.p7m', 'Bianchi dell''Orto Lucia', 'A/7', '2019-02-01', 'Cliente S.p.A.');
INSERT INTO fatture VALUES (2, 'IT01234567890_00002.xml', '/fatture/IT01234567890_00002.xml', 'Alfa S.r.l.', '2', '2019-03-20', 'Cliente S.p.A.');
INSERT INTO fatture VALUES (3, 'IT01234567890_00003.xml', '/fatture/IT01234567890_00003.xml', 'Alfa S.r.l.', '3', '2019-04-02', 'Cliente S.p.A.');
