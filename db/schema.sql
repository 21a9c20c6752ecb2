/* TARVEN database: every table, generator, trigger and procedure the module uses.
   Run by isql-fb right after "create database"; SQL dialect 3, default character set
   WIN1252 (the program connects without a character set and sends 8-bit ANSI text). */

set sql dialect 3;

/* ---- users and their privilege flags ---------------------------------------------- */
create generator gen_employees_kode;

create table employees (
  kode       integer not null primary key,
  nama       varchar(40),
  passwd     varchar(40),
  adm        smallint,
  master     smallint,
  manajer    smallint,
  kasir      smallint,
  report     smallint,
  beli       smallint,
  pembelian  smallint,
  penjualan  smallint,
  keuangan   smallint,
  laporan    smallint,
  setting    smallint,
  barang     smallint,
  box        smallint
);

/* ---- health centres ------------------------------------------------------------------- */
create table puskesmas (
  id_puskesmas integer not null primary key,
  nama         varchar(60),
  desa         varchar(40),
  kecamatan    varchar(40),
  kota         varchar(40),
  prop         varchar(40),
  adl_aktif    smallint
);

/* ---- doctors: the name is the key ----------------------------------------------------- */
create table dokter (
  nama     varchar(50) not null primary key,
  nip      varchar(30),
  jabatan  varchar(40)
);

/* ---- clinic units ---------------------------------------------------------------------- */
create generator gen_m_poli_id;

create table m_poli (
  id_poli  integer not null primary key,
  poli     varchar(40)
);

/* ---- maintenance-fee settings ---------------------------------------------------------- */
create generator gen_mantain_fee_idx;

create table mantain_fee (
  idx         integer not null primary key,
  dipake      smallint default 0,
  fee         numeric(15,2),
  fee_rawat0  numeric(15,2)
);

/* ---- sales (read by the monthly fee view) --------------------------------------------- */
create generator gen_jual_id;

create table jual (
  jual_id    bigint not null primary key,
  jual_kode  varchar(20),
  tanggal    date not null,
  tahun      integer not null,
  bulan      integer not null,
  fee_rawat  numeric(15,2)
);

/* Serves "where tahun = ? and bulan = ? group by tanggal order by tanggal". */
create index idx_jual_periode on jual (tahun, bulan, tanggal);

/* ---- month names ----------------------------------------------------------------------- */
create table m_bulan (
  bulan       smallint not null primary key,
  bulan_teks  varchar(20) not null
);

/* ---- session log ----------------------------------------------------------------------- */
create generator gen_log_pemakai;

create table log_pemakai (
  log_kode  varchar(20) not null primary key,
  pemakai   varchar(40),
  mulai     timestamp not null,
  selesai   timestamp
);
/* The session history reads the newest sessions of a range of days, and for a session
   without an end whether its user signed in again later: both without reading the whole log. */
create descending index idx_log_pemakai_mulai on log_pemakai (mulai);
create index idx_log_pemakai_pemakai on log_pemakai (pemakai, mulai);

set term ^ ;

/* Keys the module leaves to the database: a missing KODE, ID_POLI null or 0, IDX. */
create trigger employees_bi for employees active before insert position 0 as
begin
  if (new.kode is null) then new.kode = next value for gen_employees_kode;
end^

create trigger m_poli_bi for m_poli active before insert position 0 as
begin
  if (new.id_poli is null or new.id_poli = 0) then new.id_poli = next value for gen_m_poli_id;
end^

create trigger mantain_fee_bi for mantain_fee active before insert position 0 as
begin
  if (new.idx is null) then new.idx = next value for gen_mantain_fee_idx;
end^

create trigger jual_bi for jual active before insert position 0 as
begin
  if (new.jual_id is null) then new.jual_id = next value for gen_jual_id;
end^

/* Start of a session: records the user and the time, returns the session code. */
create procedure proses_log_pemakai (ip_pemakai varchar(40))
returns (log_kode varchar(20))
as
begin
  log_kode = 'L' || lpad(next value for gen_log_pemakai, 9, '0');
  insert into log_pemakai (log_kode, pemakai, mulai)
    values (:log_kode, :ip_pemakai, current_timestamp);
  suspend;
end^

/* End of a session: stamps the end time of the session with that code. */
create procedure proses_logout_pemakai (ip_login varchar(20))
as
begin
  update log_pemakai set selesai = current_timestamp
    where log_kode = :ip_login and selesai is null;
end^

/* Heading of the monthly fee statement: one row. The name and the address are as long as
   an installation may write them (the program cuts longer ones to what is declared here). */
create procedure rpt_rentangthbl (
  ip_institusi varchar(1000), ip_alamat varchar(1000), ip_tahun integer, ip_bulan integer)
returns (institusi varchar(1000), alamat varchar(1000), bulan_teks varchar(20), tahun integer, bulan integer)
as
begin
  institusi = ip_institusi;
  alamat = ip_alamat;
  tahun = ip_tahun;
  bulan = ip_bulan;
  bulan_teks = '';
  select bulan_teks from m_bulan where bulan = :ip_bulan into :bulan_teks;
  suspend;
end^

/* Heading of a statement over a date range: one row. */
create procedure rpt_rentangtanggal (
  ip_institusi varchar(1000), ip_alamat varchar(1000), ip_tgl1 date, ip_tgl2 date)
returns (institusi varchar(1000), alamat varchar(1000), tgl1 date, tgl2 date)
as
begin
  institusi = ip_institusi;
  alamat = ip_alamat;
  tgl1 = ip_tgl1;
  tgl2 = ip_tgl2;
  suspend;
end^


/* ---- change trail: who changed which record or right, when, from where ---------------------
   One row per changed column, written by the triggers below in the transaction of the change
   itself, so a change and its entries are committed or rolled back together. Every change is
   recorded, whoever makes it: the module puts the signed-in user and the workstation's host
   name into the USER_SESSION context of each of its attachments (TARVEN_PEMAKAI,
   TARVEN_WORKSTATION); an attachment without them (another program, an administrator's isql)
   is recorded under its database account and the process the server saw. Every entry carries
   the client's address as the server saw it, which no client can set.
   Entries are written only by the procedures below, through their own grants: the module's
   database account may read the trail and record its session events, never write or change
   an entry itself. Recording never refuses a save: values, keys and the user longer than the
   trail keeps are cut, the cut marked by a final ellipsis (windows-1252 character 133).
   Each part starts with a "trail-part" line naming its object: tarven-dbsetup upgrade adds
   exactly the parts an older database lacks, and replaces the triggers of an older trail. */

/* trail-part table JEJAK_PERUBAHAN */
create table jejak_perubahan (
  id           bigint not null primary key,
  waktu        timestamp not null,
  pemakai      varchar(40),
  workstation  varchar(255),
  tabel        varchar(31) not null,
  kunci        varchar(60) not null,
  aksi         varchar(10) not null,
  kolom        varchar(31) not null,
  nilai_lama   varchar(100),
  nilai_baru   varchar(100),
  alamat       varchar(255)
)^

/* trail-part column ALAMAT
   A trail table made before entries carried the client's address gains the column (a new
   one is made with it). Lines marked "-- upgrade:" are run only by tarven-dbsetup upgrade. */
-- upgrade: alter table jejak_perubahan add alamat varchar(255)^

/* trail-part generator GEN_JEJAK_PERUBAHAN */
create generator gen_jejak_perubahan^

/* trail-part index IDX_JEJAK_WAKTU
   The trail is read newest first, a page at a time: this index serves the order. */
create descending index idx_jejak_waktu on jejak_perubahan (waktu, id)^

/* trail-part procedure JEJAK_TULIS
   Writes one entry: the user and workstation from the module's session context, or the
   database account and the client process the server saw; the address always from the
   server's own context. Text longer than its column is cut and marked. Only the two
   procedures below may run it. */
create or alter procedure jejak_tulis (
  tabel varchar(31), kunci varchar(32765), aksi varchar(10), kolom varchar(31),
  lama varchar(32765), baru varchar(32765), pemakai varchar(32765))
as
declare workstation varchar(255);
begin
  if (pemakai is null) then
    pemakai = rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI');
  if (pemakai is null) then
    /* not the module: the database account */
    pemakai = current_user;
  else
    workstation = rdb$get_context('USER_SESSION', 'TARVEN_WORKSTATION');
  if (workstation is null) then
    /* the client process as the server knows it */
    workstation = left(trim(coalesce(rdb$get_context('SYSTEM', 'CLIENT_PROCESS'), '?')) || ' (pid ' ||
                       coalesce(rdb$get_context('SYSTEM', 'CLIENT_PID'), '?') || ')', 255);
  /* A key of a CHAR column carries its padding. A value keeps its blanks unless it is cut. */
  kunci = trim(trailing from kunci);
  if (char_length(kunci) > 60) then kunci = left(kunci, 59) || ascii_char(133);
  if (char_length(pemakai) > 40) then pemakai = left(pemakai, 39) || ascii_char(133);
  if (char_length(lama) > 100) then lama = trim(trailing from lama);
  if (char_length(lama) > 100) then lama = left(lama, 99) || ascii_char(133);
  if (char_length(baru) > 100) then baru = trim(trailing from baru);
  if (char_length(baru) > 100) then baru = left(baru, 99) || ascii_char(133);
  insert into jejak_perubahan (id, waktu, pemakai, workstation, tabel, kunci, aksi, kolom, nilai_lama, nilai_baru, alamat)
    values (next value for gen_jejak_perubahan, current_timestamp, :pemakai, :workstation,
            :tabel, :kunci, :aksi, :kolom, :lama, :baru,
            rdb$get_context('SYSTEM', 'CLIENT_ADDRESS'));
end^
grant insert on jejak_perubahan to procedure jejak_tulis^
grant usage on generator gen_jejak_perubahan to procedure jejak_tulis^

/* trail-part procedure JEJAK_CATAT
   One entry when the column's value changed (the triggers ask first, so that a column left
   as it was costs no call) (an insert changes it from nothing, a delete to
   nothing); the old and the new value as text, of any length the column holds. */
create or alter procedure jejak_catat (
  tabel varchar(31), kunci varchar(32765), aksi varchar(10), kolom varchar(31),
  lama varchar(32765), baru varchar(32765))
as
begin
  if (lama is distinct from baru) then
    execute procedure jejak_tulis(:tabel, :kunci, :aksi, :kolom, :lama, :baru, null);
end^
grant execute on procedure jejak_tulis to procedure jejak_catat^

/* trail-part procedure JEJAK_PERISTIWA
   An event of a session that changes no record: GAGAL (a failed sign-in, with the user id
   tried), KUNCI (the screen locked) and BUKA (unlocked), with the signed-in user. The
   module's account may run it; it records nothing else. */
create or alter exception jejak_peristiwa_tidak_dikenal 'Peristiwa jejak tidak dikenal (GAGAL, KUNCI atau BUKA)'^
create or alter procedure jejak_peristiwa (aksi varchar(10), pemakai varchar(32765))
as
begin
  if (aksi is null or aksi not in ('GAGAL', 'KUNCI', 'BUKA')) then
    exception jejak_peristiwa_tidak_dikenal;
  execute procedure jejak_tulis('SESI', coalesce(:pemakai, ''), :aksi, 'PEMAKAI', null, null, coalesce(:pemakai, ''));
end^
grant execute on procedure jejak_tulis to procedure jejak_peristiwa^
grant usage on exception jejak_peristiwa_tidak_dikenal to procedure jejak_peristiwa^

/* trail-part trigger EMPLOYEES_JEJAK */
create or alter trigger employees_jejak for employees active after insert or update or delete position 100 as
declare kunci varchar(32765);
declare aksi varchar(10);
begin
  kunci = coalesce(new.kode, old.kode);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  if (old.kode is distinct from new.kode) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'KODE', old.kode, new.kode);
  if (old.nama is distinct from new.nama) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'NAMA', old.nama, new.nama);
  /* a password is recorded as changed, never its value */
  if (old.passwd is distinct from new.passwd) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'PASSWD', null, trim(iif(deleting, 'dihapus', 'diubah')));
  if (old.adm is distinct from new.adm) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'ADM', old.adm, new.adm);
  if (old.master is distinct from new.master) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'MASTER', old.master, new.master);
  if (old.manajer is distinct from new.manajer) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'MANAJER', old.manajer, new.manajer);
  if (old.kasir is distinct from new.kasir) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'KASIR', old.kasir, new.kasir);
  if (old.report is distinct from new.report) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'REPORT', old.report, new.report);
  if (old.beli is distinct from new.beli) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'BELI', old.beli, new.beli);
  if (old.pembelian is distinct from new.pembelian) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'PEMBELIAN', old.pembelian, new.pembelian);
  if (old.penjualan is distinct from new.penjualan) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'PENJUALAN', old.penjualan, new.penjualan);
  if (old.keuangan is distinct from new.keuangan) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'KEUANGAN', old.keuangan, new.keuangan);
  if (old.laporan is distinct from new.laporan) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'LAPORAN', old.laporan, new.laporan);
  if (old.setting is distinct from new.setting) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'SETTING', old.setting, new.setting);
  if (old.barang is distinct from new.barang) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'BARANG', old.barang, new.barang);
  if (old.box is distinct from new.box) then
    execute procedure jejak_catat('EMPLOYEES', :kunci, :aksi, 'BOX', old.box, new.box);
end^
grant execute on procedure jejak_catat to trigger employees_jejak^

/* trail-part trigger DOKTER_JEJAK */
create or alter trigger dokter_jejak for dokter active after insert or update or delete position 100 as
declare kunci varchar(32765);
declare aksi varchar(10);
begin
  kunci = coalesce(new.nama, old.nama);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  if (old.nama is distinct from new.nama) then
    execute procedure jejak_catat('DOKTER', :kunci, :aksi, 'NAMA', old.nama, new.nama);
  if (old.nip is distinct from new.nip) then
    execute procedure jejak_catat('DOKTER', :kunci, :aksi, 'NIP', old.nip, new.nip);
  if (old.jabatan is distinct from new.jabatan) then
    execute procedure jejak_catat('DOKTER', :kunci, :aksi, 'JABATAN', old.jabatan, new.jabatan);
end^
grant execute on procedure jejak_catat to trigger dokter_jejak^

/* trail-part trigger M_POLI_JEJAK */
create or alter trigger m_poli_jejak for m_poli active after insert or update or delete position 100 as
declare kunci varchar(32765);
declare aksi varchar(10);
begin
  kunci = coalesce(new.id_poli, old.id_poli);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  if (old.id_poli is distinct from new.id_poli) then
    execute procedure jejak_catat('M_POLI', :kunci, :aksi, 'ID_POLI', old.id_poli, new.id_poli);
  if (old.poli is distinct from new.poli) then
    execute procedure jejak_catat('M_POLI', :kunci, :aksi, 'POLI', old.poli, new.poli);
end^
grant execute on procedure jejak_catat to trigger m_poli_jejak^

/* trail-part trigger PUSKESMAS_JEJAK */
create or alter trigger puskesmas_jejak for puskesmas active after insert or update or delete position 100 as
declare kunci varchar(32765);
declare aksi varchar(10);
begin
  kunci = coalesce(new.id_puskesmas, old.id_puskesmas);
  aksi = trim(iif(inserting, 'TAMBAH', iif(updating, 'UBAH', 'HAPUS')));
  if (old.id_puskesmas is distinct from new.id_puskesmas) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'ID_PUSKESMAS', old.id_puskesmas, new.id_puskesmas);
  if (old.nama is distinct from new.nama) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'NAMA', old.nama, new.nama);
  if (old.desa is distinct from new.desa) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'DESA', old.desa, new.desa);
  if (old.kecamatan is distinct from new.kecamatan) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'KECAMATAN', old.kecamatan, new.kecamatan);
  if (old.kota is distinct from new.kota) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'KOTA', old.kota, new.kota);
  if (old.prop is distinct from new.prop) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'PROP', old.prop, new.prop);
  if (old.adl_aktif is distinct from new.adl_aktif) then
    execute procedure jejak_catat('PUSKESMAS', :kunci, :aksi, 'ADL_AKTIF', old.adl_aktif, new.adl_aktif);
end^
grant execute on procedure jejak_catat to trigger puskesmas_jejak^

/* trail-part procedure-gone JEJAK_KOLOM
   The procedure the triggers of an older trail called, dropped once they are replaced. */
-- upgrade: drop procedure jejak_kolom^

/* trail-part end */
set term ; ^

commit;

insert into m_bulan (bulan, bulan_teks) values (1, 'Januari');
insert into m_bulan (bulan, bulan_teks) values (2, 'Februari');
insert into m_bulan (bulan, bulan_teks) values (3, 'Maret');
insert into m_bulan (bulan, bulan_teks) values (4, 'April');
insert into m_bulan (bulan, bulan_teks) values (5, 'Mei');
insert into m_bulan (bulan, bulan_teks) values (6, 'Juni');
insert into m_bulan (bulan, bulan_teks) values (7, 'Juli');
insert into m_bulan (bulan, bulan_teks) values (8, 'Agustus');
insert into m_bulan (bulan, bulan_teks) values (9, 'September');
insert into m_bulan (bulan, bulan_teks) values (10, 'Oktober');
insert into m_bulan (bulan, bulan_teks) values (11, 'November');
insert into m_bulan (bulan, bulan_teks) values (12, 'Desember');

commit;
